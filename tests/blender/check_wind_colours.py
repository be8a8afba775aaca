# Blender's own glTF importer reads the wind data of an exported tree: the colour attribute it
# makes from COLOR_0 holds, at the trunk base, no flutter and no sway; at the tip of the
# farthest twig, full sway; at a leaf's tip, full flutter; and everywhere the values the file
# holds (within the rounding of Blender's byte colours). Run by scripts/test-blender:
#   blender --background --factory-startup --python-exit-code 1 \
#       --python tests/blender/check_wind_colours.py -- TREE.glb
import json
import math
import struct
import sys

import bpy
import numpy
from mathutils import Vector

# Debian 12's Blender 3.4 glTF importer still uses numpy.bool, which its numpy 1.24 no longer
# has.
if "bool" not in numpy.__dict__:
    numpy.bool = bool

args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
if len(args) != 1:
    sys.exit("usage: blender -b -P check_wind_colours.py -- TREE.glb")
source = args[0]

# Blender's byte colours hold sRGB bytes: a value comes back within about one step.
TOLERANCE = 0.01

COMPONENTS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}
FORMATS = {5120: "b", 5121: "B", 5122: "h", 5123: "H", 5125: "I", 5126: "f"}
NORMALISE = {5120: 127.0, 5121: 255.0, 5122: 32767.0, 5123: 65535.0}


def read_glb(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, _, _ = struct.unpack_from("<4sII", data, 0)
    assert magic == b"glTF", "not a binary glTF file"
    length, kind = struct.unpack_from("<I4s", data, 12)
    document = json.loads(data[20:20 + length])
    at = 20 + length
    _, kind = struct.unpack_from("<I4s", data, at)
    assert kind == b"BIN\0"
    return document, data[at + 8:]


def accessor(document, binary, index):
    """The elements of an accessor as tuples of floats (normalised ones scaled to 0..1)."""
    a = document["accessors"][index]
    view = document["bufferViews"][a["bufferView"]]
    n = COMPONENTS[a["type"]]
    fmt = FORMATS[a["componentType"]]
    size = struct.calcsize(fmt)
    stride = view.get("byteStride", n * size)
    base = view.get("byteOffset", 0) + a.get("byteOffset", 0)
    scale = NORMALISE.get(a["componentType"]) if a.get("normalized") else None
    out = []
    for i in range(a["count"]):
        values = struct.unpack_from("<%d%s" % (n, fmt), binary, base + i * stride)
        if scale:
            values = tuple(max(v / scale, -1.0) for v in values)
        out.append(values)
    return out


def mesh_data(document, binary, name):
    mesh = next(m for m in document["meshes"] if m["name"] == name)
    attributes = mesh["primitives"][0]["attributes"]
    return {key: accessor(document, binary, attributes[key])
            for key in ("POSITION", "COLOR_0", "_WIND_MAIN_BEND")}


def blender_colours(object_name):
    """Every corner of the imported object as (world position, RGBA) pairs."""
    obj = bpy.data.objects[object_name]
    mesh = obj.data
    layer = mesh.color_attributes["Col"]
    return [(obj.matrix_world @ mesh.vertices[loop.vertex_index].co, tuple(layer.data[i].color))
            for i, loop in enumerate(mesh.loops)]


def to_blender(p):
    # glTF's +Y up becomes Blender's +Z up: (x, y, z) -> (x, -z, y)
    return Vector((p[0], -p[2], p[1]))


def check_vertex(label, corners, position, expected, absolute):
    target = to_blender(position)
    distance, colour = min(((c[0] - target).length, c[1]) for c in corners)
    assert distance < 1e-4, "%s: no imported vertex at %s (nearest %.6f m)" % (
        label, tuple(target), distance)
    for channel, want in enumerate(expected):
        got = colour[channel]
        assert abs(got - want) <= TOLERANCE, "%s: channel %d is %.4f, the file holds %.4f" % (
            label, channel, got, want)
    for channel, want in absolute.items():
        assert abs(colour[channel] - want) <= TOLERANCE, "%s: channel %d is %.4f, not %.1f" % (
            label, channel, colour[channel], want)
    print("%s at %s: Blender reads %s, the file holds %s" % (
        label, tuple(round(v, 3) for v in position), tuple(round(v, 3) for v in colour[:3]),
        tuple(round(v, 3) for v in expected)))


document, binary = read_glb(source)
tree = next(n for n in document["nodes"] if "extras" in n)["name"]
bark = mesh_data(document, binary, tree + "_Bark")
leaves = mesh_data(document, binary, tree + "_Leaves")

bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.gltf(filepath=source)

bark_corners = blender_colours(tree + "_Bark")
assert len(bark_corners) > 0

# the trunk base: the bark's first vertex (the lowest iteration comes first, the trunk first
# in it, from its lowest ring); no flutter, no sway, no main bend
base = 0
assert bark["_WIND_MAIN_BEND"][base][0] == 0, "the trunk base bends in the file"
check_vertex("trunk base", bark_corners, bark["POSITION"][base], bark["COLOR_0"][base],
             {0: 0.0, 2: 0.0})

# the farthest twig tip: full sway, the largest main bend
tips = [i for i, c in enumerate(bark["COLOR_0"]) if c[2] == 1.0]
assert tips, "no bark vertex with full sway"
tip = max(tips, key=lambda i: bark["_WIND_MAIN_BEND"][i][0])
assert math.isclose(bark["_WIND_MAIN_BEND"][tip][0], 1.0), "the farthest tip bends less than 1"
check_vertex("twig tip", bark_corners, bark["POSITION"][tip], bark["COLOR_0"][tip],
             {0: 0.0, 2: 1.0})

# a leaf's stalk and tip: flutter 0 and 1
leaf_corners = blender_colours(tree + "_Leaves")
stalk = 0
leaf_tip = next(i for i, c in enumerate(leaves["COLOR_0"]) if c[0] == 1.0)
check_vertex("leaf stalk", leaf_corners, leaves["POSITION"][stalk], leaves["COLOR_0"][stalk],
             {0: 0.0})
check_vertex("leaf tip", leaf_corners, leaves["POSITION"][leaf_tip], leaves["COLOR_0"][leaf_tip],
             {0: 1.0})

# and every corner agrees with the file (corners of one position share one colour)
for name, data, corners in ((tree + "_Bark", bark, bark_corners),
                            (tree + "_Leaves", leaves, leaf_corners)):
    by_position = {}
    for p, c in zip(data["POSITION"], data["COLOR_0"]):
        by_position.setdefault(tuple(round(v, 4) for v in to_blender(p)), []).append(c)
    worst = 0.0
    matched = 0
    for position, colour in corners:
        wanted = by_position.get(tuple(round(v, 4) for v in position))
        if wanted is None:
            continue  # a position rounded across a 0.1 mm boundary
        matched += 1
        worst = max(worst, min(max(abs(colour[k] - w[k]) for k in range(3)) for w in wanted))
    assert matched >= 0.95 * len(corners), "%s: only %d of %d corners found in the file" % (
        name, matched, len(corners))
    assert worst <= TOLERANCE, "%s: a colour differs from the file by %.4f" % (name, worst)
    print("%s: %d of %d corners compared, largest difference from the file %.4f" % (
        name, matched, len(corners), worst))

print("Blender reads the wind colours of %s" % source)
