#!/usr/bin/env bash
# Checks the glTF exports with two real readers: the Khronos glTF validator must report no
# error and no warning (notes about the level-of-detail extension and unused texture
# coordinates are informational), and assimp must read the vertex and triangle counts of the
# tree's totals from each file.
# Usage: check_gltf.sh GLTF_CASES WORK_FOLDER VALIDATOR_FOLDER [TREE.gtf]
set -euo pipefail
program=$1
work=$2
validator=$3
tree=${4:-}
rm -rf "$work"
mkdir -p "$work/tex"
cd "$work"
export HOME="$work"  # keeps POV-Ray's per-user files in the work folder
cat > tex/make.pov <<'POV'
#version 3.7;
camera { orthographic location <0,0,-1> look_at 0 right x up y }
plane { z, 0 pigment { checker colour rgbt <0.2,0.5,0.1,0> colour rgbt <0.3,0.6,0.2,1> scale 0.25 }
        finish { ambient 1 diffuse 0 } }
POV
(cd tex && povray +Imake.pov +Obark.jpg +FJ -D +W64 +H64 >/dev/null 2>&1 &&
           povray +Imake.pov +Oleaf.jpg +FJ -D +W64 +H64 >/dev/null 2>&1 &&
           povray +Imake.pov +Oleaf.png +FN +UA -D +W64 +H64 >/dev/null 2>&1)
"$program" "$work" "$work/tex" $tree > counts.txt
status=0
while read -r name vertices triangles; do
  file=$name
  [ -f "$file" ] || file=textured/$name
  [ -f "$file" ] || file=engine/$name
  if ! node "$validator/validate.js" "$file" > "$name.validator.txt"; then
    echo "the glTF validator rejects $file:"; cat "$name.validator.txt"; status=1
  else
    head -1 "$name.validator.txt"
  fi
  if ! assimp info "$file" -r > "$name.assimp.txt" 2>&1; then
    echo "assimp could not read $file:"; tail -5 "$name.assimp.txt"; status=1; continue
  fi
  got_faces=$(awk '$1 == "Faces:" { print $2 }' "$name.assimp.txt")
  got_vertices=$(awk '$1 == "Vertices:" { print $2 }' "$name.assimp.txt")
  if [ "$got_faces" != "$triangles" ] || [ "$got_vertices" != "$vertices" ]; then
    echo "$file: assimp reads $got_vertices vertices and $got_faces triangles;" \
         "the tree has $vertices and $triangles"
    status=1
  else
    echo "$file: assimp reads $got_vertices vertices, $got_faces triangles"
  fi
done < counts.txt
exit $status
