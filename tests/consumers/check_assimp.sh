#!/usr/bin/env bash
# Reads the exported default tree's DirectX and OBJ files with assimp and checks the mesh and
# triangle counts against the tree's own totals (a raw import makes three vertices per
# triangle). Usage: check_assimp.sh EXPORT_SCENE WORK_FOLDER
set -euo pipefail
program=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$program" tree > counts.txt
triangles=$(awk '$1 == "triangles" { print $2 }' counts.txt)
meshes=$(awk '$1 == "meshes" { print $2 }' counts.txt)
status=0
for file in tree/tree.x tree/tree.obj; do
  if ! assimp info "$file" -r > info.txt 2>&1; then
    echo "assimp could not read $file:"; tail -5 info.txt; status=1; continue
  fi
  got_faces=$(awk '$1 == "Faces:" { print $2 }' info.txt)
  got_vertices=$(awk '$1 == "Vertices:" { print $2 }' info.txt)
  got_meshes=$(awk '$1 == "Meshes:" && NF == 2 { print $2 }' info.txt)
  if [ "$got_faces" != "$triangles" ] || [ "$got_vertices" != "$((3 * triangles))" ] ||
     [ "$got_meshes" != "$meshes" ]; then
    echo "$file: assimp reads $got_meshes meshes, $got_faces faces, $got_vertices vertices;" \
         "expected $meshes, $triangles, $((3 * triangles))"
    status=1
  else
    echo "$file: $got_meshes meshes, $got_faces triangles"
  fi
done
exit $status
