#!/usr/bin/env bash
# Renders the exported default tree with POV-Ray (with or without textures) and checks that
# the scene parses, the render succeeds and the picture is not one flat colour.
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
if ! povray +Itree/scene.pov +Oout.png +FN -D +W320 +H240 > povray.log 2>&1; then
  echo "POV-Ray failed on the exported tree:"; tail -30 povray.log; exit 1
fi
if grep -q "Parse Error" povray.log; then
  echo "POV-Ray reported a parse error:"; grep -B2 -A2 "Parse Error" povray.log; exit 1
fi
[ -s out.png ] || { echo "no picture written"; exit 1; }
cat > picture.inc <<INC
#declare Picture = "$work/out.png";
INC
if ! povray +I"$here/flat_check.pov" +HIpicture.inc +Ocheck.png -D +W8 +H8 > check.log 2>&1; then
  echo "the rendered picture is one flat colour (or could not be read):"; tail -5 check.log; exit 1
fi
echo "rendered $work/out.png"
