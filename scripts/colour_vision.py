#!/usr/bin/env python3
"""Shows a screenshot as a colour-blind player sees it, to check the colour-safe look by eye.

    python3 scripts/colour_vision.py IN.png OUT.png protanopia|deuteranopia|tritanopia

The simulation is the one the game's palette test uses (look/ColourVision.cpp): Machado,
Oliveira and Fernandes (2009) at full strength, on linear RGB. Reads and writes 8-bit RGB or RGBA
PNG files, as the game's --screenshot writes them; needs nothing beyond Python itself.
"""
import struct
import sys
import zlib

MATRICES = {
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602),
                   (0.004733, 0.691367, 0.303900)),
}
STEPS = 4096  # of the linear scale, on the way back to sRGB


def to_linear(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(c):
    c = min(max(c, 0.0), 1.0)
    c = c * 12.92 if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055
    return int(round(c * 255))


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    at, idat, header = 8, b"", None
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(path + ": only 8-bit RGB or RGBA PNG files without interlacing")
    channels = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(row)
        previous = row
    return width, height, channels, rows


def write_png(path, width, height, channels, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2 if channels == 3 else 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main(args):
    if len(args) != 3 or args[2] not in MATRICES:
        sys.stderr.write(__doc__)
        return 2
    try:
        width, height, channels, rows = read_png(args[0])
    except (OSError, ValueError, zlib.error, struct.error, TypeError) as error:
        sys.stderr.write("colour_vision: cannot read %s: %s\n" % (args[0], error))
        return 1
    m = MATRICES[args[2]]
    linear = [to_linear(float(v)) for v in range(256)]
    back = [to_srgb(i / (STEPS - 1)) for i in range(STEPS)]
    top = STEPS - 1
    for row in rows:
        for i in range(0, len(row), channels):
            r, g, b = linear[row[i]], linear[row[i + 1]], linear[row[i + 2]]
            for k in range(3):
                v = m[k][0] * r + m[k][1] * g + m[k][2] * b
                row[i + k] = back[min(max(int(v * top + 0.5), 0), top)]
    try:
        write_png(args[1], width, height, channels, rows)
    except OSError as error:
        sys.stderr.write("colour_vision: cannot write %s: %s\n" % (args[1], error))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
