// Reads the 8-bit RGB or RGBA PNG files a browser's screenshots are, for tests that look at
// their pixels.
import { inflateSync } from "node:zlib";

export function decodePng(buffer) {
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString("latin1", at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0)
        throw new Error("only 8-bit RGB or RGBA PNG without interlacing is read here");
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = row[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, pixels };
}

// How much of the picture has something drawn: the share of pixels (sampled on a grid) brighter
// than the dark sky, and the number of distinct colours among them.
export function pictureStats({ width, height, channels, pixels }) {
  let bright = 0, samples = 0;
  const colours = new Set();
  for (let y = 0; y < height; y += 4)
    for (let x = 0; x < width; x += 4) {
      const i = (y * width + x) * channels;
      const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
      ++samples;
      if (r + g + b > 150) ++bright;
      colours.add((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    }
  return { brightShare: bright / samples, colours: colours.size };
}

// The share of the pixels within rows [top, bottom) (fractions of the height) for which
// `test(r, g, b)` holds, sampled on a grid.
export function shareOfRows({ width, height, channels, pixels }, top, bottom, test) {
  let hits = 0, samples = 0;
  for (let y = Math.floor(top * height); y < Math.floor(bottom * height); y += 2)
    for (let x = 0; x < width; x += 2) {
      const i = (y * width + x) * channels;
      ++samples;
      if (test(pixels[i], pixels[i + 1], pixels[i + 2])) ++hits;
    }
  return hits / samples;
}
