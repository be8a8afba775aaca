# Renders an exported glTF file with Blender's own glTF importer, as an independent reader of
# our export: the tree on a ground plane, seen from the side, lit by a sun from the upper
# left. Not part of the tests (Blender is large); run by hand:
#   grovecraft-cli --gltf tree.glb
#   blender --background --factory-startup --python scripts/render-gltf-blender.py -- tree.glb tree.png
import math
import sys

import bpy
import numpy
from mathutils import Vector

# Debian 12's Blender 3.4 glTF importer still uses numpy.bool, which its numpy 1.24 no longer
# has.
if "bool" not in numpy.__dict__:
    numpy.bool = bool

args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
if len(args) != 2:
    sys.exit("usage: blender -b -P render-gltf-blender.py -- FILE.glb PICTURE.png")
source, picture = args

bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.gltf(filepath=source)

# COLOR_0 holds the tree's wind data, which the importer multiplies into the base colour as
# glTF's vertex colour: the materials are shown without it.
for material in bpy.data.materials:
    if not material.use_nodes:
        continue
    tree = material.node_tree
    for node in [n for n in tree.nodes if n.type == "VERTEX_COLOR"]:
        for link in [l for l in tree.links if l.from_node == node]:
            socket = link.to_socket
            tree.links.remove(link)
            if hasattr(socket, "default_value"):  # white, or 1 for a single value
                value = socket.default_value
                socket.default_value = (1,) * len(value) if hasattr(value, "__len__") else 1
        tree.nodes.remove(node)

# The extent of the imported meshes, in Blender's Z-up world.
low = Vector((math.inf,) * 3)
high = Vector((-math.inf,) * 3)
for obj in bpy.context.scene.objects:
    if obj.type != "MESH":
        continue
    for corner in obj.bound_box:
        p = obj.matrix_world @ Vector(corner)
        low = Vector(map(min, low, p))
        high = Vector(map(max, high, p))
height = high.z - low.z
print(f"imported extent: {low} .. {high}, height {height:.3f} m")

scene = bpy.context.scene
bpy.ops.mesh.primitive_plane_add(size=6 * height, location=(0, 0, 0))
ground = bpy.context.object
ground_material = bpy.data.materials.new("Ground")
ground_material.diffuse_color = (0.45, 0.4, 0.3, 1)
ground_material.use_nodes = True
ground_material.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (
    0.45, 0.4, 0.3, 1)
ground.data.materials.append(ground_material)

centre = Vector(((low.x + high.x) / 2, (low.y + high.y) / 2, height / 2))
camera_data = bpy.data.cameras.new("Camera")
camera = bpy.data.objects.new("Camera", camera_data)
scene.collection.objects.link(camera)
camera.location = centre + Vector((0, -2.4 * height, 0.1 * height))
camera.rotation_euler = (centre - camera.location).to_track_quat("-Z", "Y").to_euler()
scene.camera = camera

sun_data = bpy.data.lights.new("Sun", type="SUN")
sun_data.energy = 4
sun = bpy.data.objects.new("Sun", sun_data)
sun.rotation_euler = (math.radians(50), math.radians(-30), math.radians(-30))
scene.collection.objects.link(sun)

world = bpy.data.worlds.new("Sky")
world.use_nodes = True
world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.75, 0.85, 1, 1)
world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.6
scene.world = world

scene.render.engine = "CYCLES"
scene.cycles.device = "CPU"
scene.cycles.samples = 16
scene.cycles.use_denoising = False  # Debian builds it without the denoiser
scene.render.resolution_x = 480
scene.render.resolution_y = 480
scene.render.filepath = picture
bpy.ops.render.render(write_still=True)
print(f"wrote {picture}")
