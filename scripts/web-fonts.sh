#!/usr/bin/env bash
# Cuts the page's two fonts down to the letters the game writes: Latin-1 and the common symbols
# from DejaVu Sans Bold, and from NanumGothic Bold only the Korean letters of the text catalogue
# (the whole font is 4.6 MB, most of a phone's download; the desktop keeps it whole).
#   web-fonts.sh CATALOGUE OUTPUT_DIR
set -euo pipefail
catalogue=$1
out=$2
latin=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
hangul=/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf
command -v pyftsubset >/dev/null || {
  echo "web-fonts: pyftsubset is missing (Debian's fonttools; run scripts/deps.sh)" >&2
  exit 1
}
mkdir -p "$out"
# Every letter past ASCII in the catalogue, one a line.
python3 - "$catalogue" "$out/letters.txt" <<'EOF'
import sys
text = open(sys.argv[1], encoding="utf-8").read()
letters = sorted({c for c in text if ord(c) > 0x7F})
if not any(0xAC00 <= ord(c) <= 0xD7A3 for c in letters):
    sys.exit(f"web-fonts: no Korean letters found in {sys.argv[1]}")
open(sys.argv[2], "w", encoding="utf-8").write("".join(letters))
EOF
# The atlas always takes U+0020-00FF; punctuation, arrows and shapes are kept for the texts that
# are not in the catalogue (numbers, marks on controls).
common="U+0020-00FF,U+2000-206F,U+2190-21FF,U+2200-22FF,U+25A0-25FF,U+2600-26FF,U+FFFD"
options=(--layout-features='*' --no-hinting --desubroutinize --drop-tables+=DSIG,FFTM,TSI0,TSI1,TSI2,TSI3,TSI5)
pyftsubset "$latin" --unicodes="$common" --text-file="$out/letters.txt" "${options[@]}" \
  --output-file="$out/DejaVuSans-Bold.ttf"
pyftsubset "$hangul" --unicodes=U+0020-007E --text-file="$out/letters.txt" "${options[@]}" \
  --output-file="$out/NanumGothicBold.ttf"
# Every letter of the catalogue must be in one of the two cut fonts: a missing one would show as
# a question mark. Checked with the python that runs fonttools (Debian's own).
fonttools_python=$(sed -n '1s/^#! *//p' "$(command -v pyftsubset)")
"${fonttools_python:-python3}" - "$out" <<'EOF2'
import sys
from fontTools.ttLib import TTFont
out = sys.argv[1]
have = set()
for name in ("DejaVuSans-Bold.ttf", "NanumGothicBold.ttf"):
    have |= set(TTFont(f"{out}/{name}").getBestCmap())
letters = open(f"{out}/letters.txt", encoding="utf-8").read()
missing = sorted({c for c in letters if ord(c) not in have and not c.isspace()})
if missing:
    sys.exit("web-fonts: neither font has " + " ".join(f"{c} (U+{ord(c):04X})" for c in missing))
EOF2
