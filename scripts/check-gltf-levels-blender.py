# Imports a .glb with Blender's own glTF importer and checks that every level of detail of
# the tree came in: objects <tree>_LOD0 .. <tree>_LOD4, each a mesh with faces. Exits
# non-zero otherwise. Run by scripts/test-blender:
#   blender --background --factory-startup --python check-gltf-levels-blender.py -- FILE TREE
import sys

import bpy
import numpy

# Debian 12's Blender 3.4 glTF importer still uses numpy.bool, which its numpy 1.24 no longer
# has.
if "bool" not in numpy.__dict__:
    numpy.bool = bool

args = sys.argv[sys.argv.index("--") + 1:]
source, tree = args
bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.gltf(filepath=source)
missing = []
for k in range(5):
    name = f"{tree}_LOD{k}"
    obj = bpy.data.objects.get(name)
    if obj is None or obj.type != "MESH" or len(obj.data.polygons) == 0:
        missing.append(name)
        continue
    print(f"level {name}: {len(obj.data.polygons)} faces, "
          f"{len(obj.data.materials)} materials")
if missing:
    print("missing levels:", ", ".join(missing))
    sys.exit(1)
