#!/usr/bin/env bash
# Renders the drawings of art/ into the files the program ships:
#   art/banc.svg         -> run/image/moteur.jpg, batO.jpg, batF.jpg
#   art/ardemix-icon.svg -> common/icons/ardemix.png (32 x 32, 16 colours),
#                           ardemix-256.png and ardemix.svg
#                        -> packaging/icons/ardemix-N.png, the desktop's
#                           sizes from 16 to 128 pixels
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert; run it after
# changing a drawing and commit what it writes.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# banc.svg holds every supply state; a style sheet shows one per picture.
show='display: inline !important'
hide='display: none !important'
picture() {  # <name> <css>
  printf '%s\n' "$2" >"$tmp/$1.css"
  rsvg-convert --stylesheet "$tmp/$1.css" art/banc.svg -o "$tmp/$1.png"
  # No chroma subsampling: it would blur the thin coloured wires.
  convert "$tmp/$1.png" -background white -alpha remove -sampling-factor 1x1 \
    -quality 92 -strip "run/image/$1.jpg"
}
mkdir -p run/image common/icons
picture moteur ".stabilisee { $show } .batterie { $hide }"
picture batO ".stabilisee { $hide } .batterie, .ouvert { $show } .ferme { $hide }"
picture batF ".stabilisee { $hide } .batterie, .ferme { $show } .ouvert { $hide }"

# The icon: 16 colours without dithering and a plain on/off transparency, as
# an icon of that many colours has.
rsvg-convert art/ardemix-icon.svg -o "$tmp/icon32.png"
convert "$tmp/icon32.png" -channel A -threshold 50% +channel -dither None -colors 16 \
  -strip PNG8:common/icons/ardemix.png
rsvg-convert -w 256 -h 256 art/ardemix-icon.svg -o "$tmp/icon256.png"
convert "$tmp/icon256.png" -strip common/icons/ardemix-256.png
cp art/ardemix-icon.svg common/icons/ardemix.svg
# The desktop's menu and launcher sizes, in full colour; 256 is the one above.
mkdir -p packaging/icons
for size in 16 22 24 32 48 64 128; do
  rsvg-convert -w "$size" -h "$size" art/ardemix-icon.svg -o "$tmp/icon$size.png"
  convert "$tmp/icon$size.png" -strip "packaging/icons/ardemix-$size.png"
done
echo "render-art: run/image/{moteur,batO,batF}.jpg, common/icons/ardemix{.png,-256.png,.svg} and packaging/icons/"
