#!/usr/bin/env bash
# Renders the exported default tree with POV-Ray (with or without textures) and checks that
# the scene parses, the render succeeds and the tree shows: the picture must differ from the
# same scene rendered without the tree in at least 1% of its pixels (the default tree covers
# about 3%).
# Usage: check_povray.sh EXPORT_SCENE WORK_FOLDER textures|plain|bare
set -euo pipefail
program=$1
work=$2
mode=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
cd "$work"
export HOME="$work"  # keeps POV-Ray's per-user files in the work folder
if [ "$mode" = textures ]; then
  mkdir -p tex
  cat > tex/make.pov <<'POV'
#version 3.7;
camera { orthographic location <0,0,-1> look_at 0 right x up y }
plane { z, 0 pigment { checker colour rgb <0.35,0.22,0.1> colour rgb <0.55,0.4,0.2> scale 0.1 }
        finish { ambient 1 diffuse 0 } }
POV
  (cd tex && povray +Imake.pov +Obark.jpg +FJ -D +W64 +H64 >/dev/null 2>&1 &&
             povray +Imake.pov +Oleaf.jpg +FJ -D +W64 +H64 >/dev/null 2>&1 &&
             povray +Imake.pov +Oleaf.png +FN -D +W64 +H64 >/dev/null 2>&1)
  "$program" tree tex > counts.txt
elif [ "$mode" = bare ]; then
  "$program" tree --bare > counts.txt
else
  "$program" tree > counts.txt
fi
render() {  # render SCENE PICTURE
  if ! povray +I"$1" +O"$2" +FN -D +W320 +H240 > "$2.log" 2>&1; then
    echo "POV-Ray failed on $1:"; tail -30 "$2.log"; exit 1
  fi
  if grep -q "Parse Error" "$2.log"; then
    echo "POV-Ray reported a parse error in $1:"; grep -B2 -A2 "Parse Error" "$2.log"; exit 1
  fi
  [ -s "$2" ] || { echo "no picture written for $1"; exit 1; }
}
render tree/scene.pov out.png
render tree/empty.pov empty.png
cat > pictures.inc <<INC
#declare Picture = "$work/out.png";
#declare Empty = "$work/empty.png";
#declare Columns = 160;
#declare Rows = 120;
#declare MinPixels = 192;
INC
if ! povray +I"$here/tree_pixels_check.pov" +HIpictures.inc +Ocheck.png -D +W8 +H8 > check.log 2>&1; then
  echo "the tree does not show in the rendered picture (or it could not be read):"
  grep -a "tree pixels\|Error\|error" check.log | tail -5; exit 1
fi
echo "rendered $work/out.png; $(grep -a -o "tree pixels: .*" check.log)"
