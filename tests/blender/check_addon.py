# Checks the Blender add-on inside Blender (run by scripts/test-blender):
#   blender --background --factory-startup --python-exit-code 1 --python check_addon.py -- \
#       ADDON.zip MODULE_FOLDER GROVECRAFT_CLI
# The zip installs and enables; the module built for /usr/bin/python3 loads in Blender's Python;
# Add > Mesh > Grovecraft Tree builds English_Oak whose vertex and face counts are the command
# line's totals for the same seed, with the bark and leaf materials and their pictures; a level
# of detail drops bark; a change of season gives the other variation's materials.
import re
import subprocess
import sys

import bpy

addon_zip, module_folder, cli = sys.argv[sys.argv.index("--") + 1:]
SEED = 5


def command_line_totals():
    """Vertices and faces of the whole tree, from the command line's log."""
    log = subprocess.run([cli, "--preset", "English_Oak", "--seed", str(SEED)], check=True,
                         capture_output=True, text=True).stdout
    bark = re.search(r"^Totals: (\d+) Branch Vertices, (\d+) Polygons", log, re.M)
    leaves = re.search(r"^Leaf Count: \d+, Vertices: (\d+), Faces: (\d+)", log, re.M)
    return int(bark[1]) + int(leaves[1]), int(bark[2]) + int(leaves[2])


def add_tree(**settings):
    bpy.ops.object.select_all(action="DESELECT")
    result = bpy.ops.mesh.grovecraft_tree_add(**settings)
    assert result == {"FINISHED"}, result
    return bpy.context.active_object


def pictures(material):
    return [n.image for n in material.node_tree.nodes if n.type == "TEX_IMAGE"]


print(f"Blender {bpy.app.version_string}, Python {sys.version.split()[0]}")
bpy.ops.preferences.addon_install(filepath=addon_zip)
bpy.ops.preferences.addon_enable(module="grovecraft_tree")
bpy.context.preferences.addons["grovecraft_tree"].preferences.module_folder = module_folder

# The redo panel holds the tree, the seed, the season and the level of detail: Blender shows an
# operator's properties there and runs it again on each change when it registers with undo.
operator = bpy.ops.mesh.grovecraft_tree_add
panel = [p.identifier for p in operator.get_rna_type().properties if p.identifier != "rna_type"]
for name in ("tree", "seed", "season", "level_of_detail"):
    assert name in panel, panel
assert {"REGISTER", "UNDO"} <= set(operator.bl_options), operator.bl_options

vertices, faces = command_line_totals()
oak = add_tree(tree="English_Oak", seed=SEED, season="Summer", level_of_detail=0)
import grovecraft  # noqa: E402  (the add-on found it through its module folder)

print(f"module {grovecraft.__file__}")
assert grovecraft.__file__.startswith(module_folder), grovecraft.__file__
mesh = oak.data
print(f"English_Oak: {len(mesh.vertices)} vertices, {len(mesh.polygons)} faces; "
      f"the command line's log: {vertices} vertices, {faces} faces")
assert (len(mesh.vertices), len(mesh.polygons)) == (vertices, faces)
assert [m.name for m in mesh.materials] == ["English_Oak_Bark", "English_Oak_Leaves"]
bark, leaves = mesh.materials
assert pictures(bark) and pictures(bark)[0].size[0] > 0, "the bark picture did not load"
assert pictures(leaves) and leaves.blend_method == "CLIP"
assert not leaves.use_backface_culling
height = max(v.co.z for v in mesh.vertices)
assert 14 < height < 26, f"the tree is {height} m tall"  # metres, Z up
assert oak["grovecraft_season"] == "Summer"

autumn = add_tree(tree="English_Oak", seed=SEED, season="Autumn", level_of_detail=0)
assert [m.name for m in autumn.data.materials] == ["English_Oak_Autumn_Bark",
                                                    "English_Oak_Autumn_Leaves"]
lod = add_tree(tree="English_Oak", seed=SEED, season="Summer", level_of_detail=1)
assert len(lod.data.polygons) < faces and lod["grovecraft_level_of_detail"] == 1
model = grovecraft.Tree.preset("English_Oak")
model.TreeSeed = SEED
arrays = model.grow().level_of_detail(1)
assert len(lod.data.vertices) == len(arrays.bark_positions) + len(arrays.leaf_positions)
print("Blender add-on checked")
