# Grovecraft Tree: Add > Mesh > Grovecraft Tree grows one of Grovecraft's ready trees with the
# Python module grovecraft and adds it as a mesh with its bark and leaf materials. The tree,
# its seed, its season (colour variation) and its level of detail sit in the operator's redo
# panel; a change there grows the tree again at once.
import os
import sys

import bpy
import numpy
from bpy.props import EnumProperty, IntProperty, StringProperty
from bpy_extras import object_utils

bl_info = {
    "name": "Grovecraft Tree",
    "author": "Grovecraft developers",
    "version": (1, 2, 0),
    "blender": (3, 4, 0),
    "location": "View3D > Add > Mesh > Grovecraft Tree",
    "description": "Adds a tree grown by Grovecraft from a ready tree, a seed and a season",
    "category": "Add Mesh",
}

MODULE_MISSING = (
    "The Python module grovecraft is not installed: install the grovecraft Debian package, "
    "or name the folder that holds a built module in this add-on's preferences"
)


def grovecraft_module():
    """The grovecraft module, from the folder the preferences name or from Python's path."""
    addon = bpy.context.preferences.addons.get(__name__)
    folder = addon.preferences.module_folder if addon else ""
    if folder:
        folder = bpy.path.abspath(folder)
        if folder not in sys.path:
            sys.path.insert(0, folder)
    try:
        import grovecraft
    except ImportError:
        return None
    return grovecraft


# Blender keeps only references to the strings of dynamic enum items: they live here.
_tree_items = []
_season_items = {}


def tree_items(self, context):
    grovecraft = grovecraft_module()
    if not _tree_items and grovecraft is not None:
        _tree_items.extend((name, name.replace("_", " "), "") for name in grovecraft.presets())
    return _tree_items or [("NONE", "(grovecraft missing)", MODULE_MISSING)]


def season_items(self, context):
    grovecraft = grovecraft_module()
    if grovecraft is None or self.tree == "NONE":
        return [("NONE", "(none)", "")]
    if self.tree not in _season_items:
        tree = grovecraft.Tree.preset(self.tree)
        _season_items[self.tree] = [(v.VariationName, v.VariationName, "") for v in tree.Variations]
    return _season_items[self.tree]


def mesh_arrays(model, level):
    """The model's arrays at one level of detail, and how many levels there are.

    Levels of detail come from one place so that they can grow: today level k drops the bark
    of the top k iterations."""
    level = min(max(level, 0), model.detail_levels - 1)
    return model.level_of_detail(level), level


def blender_axes(points):
    # Grovecraft's frame is +Y up, right-handed; Blender's +Z up: (x, y, z) -> (x, -z, y).
    out = numpy.empty_like(points)
    out[:, 0] = points[:, 0]
    out[:, 1] = -points[:, 2]
    out[:, 2] = points[:, 1]
    return out


def build_mesh(name, arrays):
    """One mesh of the bark (material 0) and the leaves (material 1)."""
    bark_count = len(arrays.bark_positions)
    positions = blender_axes(numpy.concatenate([arrays.bark_positions, arrays.leaf_positions]))
    normals = blender_axes(numpy.concatenate([arrays.bark_normals, arrays.leaf_normals]))
    uvs = numpy.concatenate([arrays.bark_uvs, arrays.leaf_uvs])
    triangles = numpy.concatenate(
        [arrays.bark_indices, arrays.leaf_indices + numpy.uint32(bark_count)]
    ).astype(numpy.int32)
    corners = triangles.ravel()

    mesh = bpy.data.meshes.new(name)
    mesh.vertices.add(len(positions))
    mesh.vertices.foreach_set("co", positions.ravel())
    mesh.loops.add(len(corners))
    mesh.loops.foreach_set("vertex_index", corners)
    mesh.polygons.add(len(triangles))
    mesh.polygons.foreach_set("loop_start", numpy.arange(0, len(corners), 3, dtype=numpy.int32))
    mesh.polygons.foreach_set("loop_total", numpy.full(len(triangles), 3, dtype=numpy.int32))
    material_index = numpy.zeros(len(triangles), dtype=numpy.int32)
    material_index[len(arrays.bark_indices):] = 1
    mesh.polygons.foreach_set("material_index", material_index)
    mesh.polygons.foreach_set("use_smooth", numpy.ones(len(triangles), dtype=bool))
    mesh.uv_layers.new(name="UVMap").data.foreach_set("uv", uvs[corners].ravel())
    mesh.update(calc_edges=True)
    mesh.use_auto_smooth = True  # Blender 3.x shows custom normals only with it
    mesh.normals_split_custom_set_from_vertices(normals)
    return mesh


def picture(path):
    if not path or not os.path.isfile(path):
        return None
    return bpy.data.images.load(path, check_existing=True)


def build_material(look):
    """A Principled material from a look of Model.materials()."""
    material = bpy.data.materials.get(look["name"])
    if material is not None:
        return material
    material = bpy.data.materials.new(look["name"])
    material.use_nodes = True
    nodes = material.node_tree.nodes
    shader = nodes["Principled BSDF"]
    shader.inputs["Roughness"].default_value = look["roughness"]
    shader.inputs["Specular"].default_value = 0.2
    material.use_backface_culling = not look["double_sided"]
    colour = (*look["colour"], 1.0)
    shader.inputs["Base Color"].default_value = colour
    material.diffuse_color = colour
    image = picture(look["picture"])
    if image is not None:
        texture = nodes.new("ShaderNodeTexImage")
        texture.image = image
        texture.location = (-400, 200)
        links = material.node_tree.links
        links.new(texture.outputs["Color"], shader.inputs["Base Color"])
        if look["alpha_mask"]:
            links.new(texture.outputs["Alpha"], shader.inputs["Alpha"])
            material.blend_method = "CLIP"
            material.shadow_method = "CLIP"
    return material


class GrovecraftPreferences(bpy.types.AddonPreferences):
    bl_idname = __name__

    module_folder: StringProperty(
        name="Module folder",
        description="A folder holding the grovecraft module, when it is not installed "
        "(for example a build's python folder)",
        subtype="DIR_PATH",
    )

    def draw(self, context):
        self.layout.prop(self, "module_folder")


class GROVECRAFT_OT_add_tree(bpy.types.Operator, object_utils.AddObjectHelper):
    """Grow a Grovecraft tree and add it as a mesh"""

    bl_idname = "mesh.grovecraft_tree_add"
    bl_label = "Grovecraft Tree"
    bl_options = {"REGISTER", "UNDO"}

    tree: EnumProperty(name="Tree", description="The ready tree to grow", items=tree_items)
    seed: IntProperty(
        name="Seed", description="The random seed: each seed grows another tree of the kind",
        default=1, min=1, max=16777215,
    )
    season: EnumProperty(
        name="Season", description="The tree's colour variation", items=season_items
    )
    level_of_detail: IntProperty(
        name="Level of Detail",
        description="0 is the whole tree; each level above drops the bark of the top "
        "iteration",
        default=0, min=0, max=16,
    )

    def execute(self, context):
        grovecraft = grovecraft_module()
        if grovecraft is None:
            self.report({"ERROR"}, MODULE_MISSING)
            return {"CANCELLED"}
        try:
            tree = grovecraft.Tree.preset(self.tree)
            tree.TreeSeed = self.seed
            model = tree.grow()
        except (ValueError, OSError) as e:
            self.report({"ERROR"}, str(e))
            return {"CANCELLED"}
        names = [v.VariationName for v in tree.Variations]
        season = self.season if self.season in names else names[0]
        arrays, level = mesh_arrays(model, self.level_of_detail)
        self.level_of_detail = level  # the panel shows the level the tree has
        looks = model.materials(season)
        mesh = build_mesh(f"{tree.TreeName}_{self.seed}", arrays)
        mesh.materials.append(build_material(looks["bark"]))
        mesh.materials.append(build_material(looks["leaves"]))
        obj = object_utils.object_data_add(context, mesh, operator=self)
        obj["grovecraft_tree"] = self.tree
        obj["grovecraft_seed"] = self.seed
        obj["grovecraft_season"] = season
        obj["grovecraft_level_of_detail"] = level
        return {"FINISHED"}


def add_menu_entry(self, context):
    self.layout.operator(GROVECRAFT_OT_add_tree.bl_idname, icon="OUTLINER_OB_MESH")


classes = (GrovecraftPreferences, GROVECRAFT_OT_add_tree)


def register():
    for cls in classes:
        bpy.utils.register_class(cls)
    bpy.types.VIEW3D_MT_mesh_add.append(add_menu_entry)


def unregister():
    bpy.types.VIEW3D_MT_mesh_add.remove(add_menu_entry)
    for cls in reversed(classes):
        bpy.utils.unregister_class(cls)
