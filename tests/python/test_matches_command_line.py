"""A tree grown from Python is the command line's tree: its arrays are the glTF file's vertices
and triangles bit for bit, and the OBJ file's to the OBJ's printed precision; several trees
share one glTF file, each keeping its own."""
import json
import os
import subprocess
import unittest

import numpy

import grovecraft
from support import SOURCE, ObjFile, WorkFolder, foreign_env, mesh_arrays, read_glb, run_cli

# The OBJ holds units of 10 m with the model's own Z; the arrays hold metres, Z mirrored.
OBJ_TO_ENGINE = numpy.array([10.0, 10.0, -10.0])


class MatchesCommandLine(unittest.TestCase):
    def grow_both(self, folder, python_tree, cli_args, threads):
        obj = os.path.join(folder, "tree.obj")
        glb = os.path.join(folder, "tree.glb")
        out = run_cli(*cli_args, "--threads", "1", "--obj", obj, "--gltf", glb, "--gltf-lod")
        model = python_tree.grow(threads=threads)
        return model, out.split("\n"), ObjFile(obj), read_glb(glb)

    def check_gltf(self, model, name, glb):
        document, binary = glb
        positions, normals, uvs, triangles = mesh_arrays(document, binary, name + "_Bark")
        numpy.testing.assert_array_equal(model.bark_positions, positions)
        numpy.testing.assert_array_equal(model.bark_normals, normals)
        numpy.testing.assert_array_equal(model.bark_indices, triangles)
        if uvs is not None:  # the glTF's v runs downwards
            numpy.testing.assert_array_equal(model.bark_uvs[:, 0], uvs[:, 0])
            numpy.testing.assert_array_equal(numpy.float32(1) - model.bark_uvs[:, 1], uvs[:, 1])
        positions, normals, uvs, triangles = mesh_arrays(document, binary, name + "_Leaves")
        numpy.testing.assert_array_equal(model.leaf_positions, positions)
        numpy.testing.assert_array_equal(model.leaf_normals, normals)
        numpy.testing.assert_array_equal(model.leaf_indices, triangles)
        numpy.testing.assert_array_equal(model.leaf_uvs[:, 0], uvs[:, 0])
        numpy.testing.assert_array_equal(numpy.float32(1) - model.leaf_uvs[:, 1], uvs[:, 1])
        # The levels of detail are the glTF's, as views of the same arrays.
        lods = [m["name"] for m in document["meshes"] if "_Bark_LOD" in m["name"]]
        self.assertEqual(model.detail_levels, len(lods) + 1)
        for k, lod_name in enumerate(lods, start=1):
            lod = model.level_of_detail(k)
            positions, _, _, triangles = mesh_arrays(document, binary, lod_name)
            numpy.testing.assert_array_equal(lod.bark_positions, positions)
            numpy.testing.assert_array_equal(lod.bark_indices, triangles)
            self.assertTrue(numpy.shares_memory(lod.bark_positions, model.bark_positions))

    def check_obj(self, model, obj):
        # Levels with faces, lowest first as the arrays hold them; OBJ numbers vertices from 1
        # over the whole file, highest level first.
        first_number = {}
        number = 1
        for block in obj.levels:
            first_number[block["level"]] = number
            number += len(block["v"])
        levels = [b for b in reversed(obj.levels) if b["faces"]]
        self.assertGreater(len(levels), 1)

        positions = numpy.concatenate([b["v"] for b in levels]) * OBJ_TO_ENGINE
        numpy.testing.assert_allclose(model.bark_positions, positions, rtol=0, atol=1.2e-4)
        triangles, base = [], 0
        for b in levels:
            corners = numpy.array(b["faces"])[:, :, 0] - first_number[b["level"]] + base
            triangles.append(corners[:, [0, 2, 1]])  # turned over with the mirror
            base += len(b["v"])
        numpy.testing.assert_array_equal(model.bark_indices, numpy.concatenate(triangles))
        start = 0
        for b in levels:
            count = len(b["v"])
            if b["vt"]:  # rounded down to four decimals
                numpy.testing.assert_allclose(model.bark_uvs[start:start + count], b["vt"],
                                              rtol=0, atol=1.1e-4)
            start += count

        leaves = obj.leaves
        numpy.testing.assert_allclose(model.leaf_positions,
                                      numpy.array(leaves["v"]) * OBJ_TO_ENGINE, rtol=0,
                                      atol=1.2e-4)
        corners = numpy.array(leaves["faces"])[:, :, 0] - number
        numpy.testing.assert_array_equal(model.leaf_indices, corners)
        outline = numpy.array(leaves["vt"])
        per_leaf = model.leaf_uvs.reshape(-1, len(outline), 2)
        numpy.testing.assert_allclose(per_leaf, numpy.broadcast_to(outline, per_leaf.shape),
                                      rtol=0, atol=1.1e-4)

    def check_log(self, model, cli_lines):
        """The growth's log lines are the command line's, in order and together."""
        n = len(model.log)
        self.assertGreater(n, 4)
        starts = [i for i in range(len(cli_lines) - n + 1) if cli_lines[i:i + n] == model.log]
        self.assertTrue(starts, f"{model.log} not in {cli_lines}")

    def test_default_tree_and_a_reseeded_ready_tree(self):
        oak = grovecraft.Tree.preset("English_Oak")
        oak.TreeSeed = 3
        cases = [
            (grovecraft.Tree.default(), [], None),
            (oak, ["--preset", "English_Oak", "--seed", "3"], 2),
        ]
        for tree, args, threads in cases:
            with self.subTest(tree=tree.TreeName), WorkFolder() as folder:
                model, cli_lines, obj, glb = self.grow_both(folder, tree, args, threads)
                self.check_gltf(model, tree.TreeName, glb)
                self.check_obj(model, obj)
                self.check_log(model, cli_lines)

    def test_exports_are_the_command_lines_files(self):
        """export_obj and export_gltf write the command line's bytes for the same tree."""
        with WorkFolder() as folder:
            run_cli("--preset", "Weeping_Willow", "--obj", os.path.join(folder, "cli.obj"),
                    "--gltf", os.path.join(folder, "cli.glb"), "--variation", "Spring",
                    "--gltf-lod")
            model = grovecraft.Tree.preset("Weeping_Willow").grow()
            model.export_obj(os.path.join(folder, "py.obj"))
            model.export_gltf(os.path.join(folder, "py.glb"), variation="spring", lod=True)
            for a, b in [("cli.obj", "py.obj"), ("cli.glb", "py.glb")]:
                with open(os.path.join(folder, a), "rb") as fa, \
                        open(os.path.join(folder, b), "rb") as fb:
                    self.assertEqual(fa.read(), fb.read(), f"{a} and {b} differ")

    def test_several_trees_share_one_file(self):
        """Each tree of a file of several keeps its own arrays, place and pictures; beside a
        .gltf file every picture is stored once, under a name of its own."""
        birch = grovecraft.Tree.preset("Silver_Birch")
        birches = []
        for seed in (1, 2):
            birch.TreeSeed = seed
            birches.append(birch.grow())
        oak = grovecraft.Tree.preset("English_Oak").grow()
        models = [birches[0], oak, birches[1]]
        places = [(0, 0, 0), (12.5, 0, -3), (-9, 0.5, 4)]
        with WorkFolder() as folder:
            path = os.path.join(folder, "grove.gltf")
            grovecraft.export_gltf(path, models, places, variation="Autumn")
            self.assertEqual(sorted(os.listdir(folder)),
                             ["grove.bin", "grove.gltf", "grove_bark.jpg", "grove_bark2.jpg",
                              "grove_leaf.png", "grove_leaf2.png"])
            validator = os.path.join(SOURCE, "tools", "gltf-validator", "validate.js")
            done = subprocess.run(["node", validator, path], capture_output=True, text=True,
                                  timeout=300, env=foreign_env())
            self.assertEqual(done.returncode, 0, done.stdout)
            with open(path) as f:
                document = json.load(f)
            with open(os.path.join(folder, "grove.bin"), "rb") as f:
                binary = f.read()
            for name, picture in [("grove_bark.jpg", "Silver_Birch_bark.jpg"),
                                  ("grove_leaf2.png", "English_Oak_Autumn_leaf.PNG")]:
                with open(os.path.join(folder, name), "rb") as a, \
                        open(os.path.join(SOURCE, "presets", picture), "rb") as b:
                    self.assertEqual(a.read(), b.read())
        roots = [document["nodes"][i] for i in document["scenes"][0]["nodes"]]
        self.assertEqual([r.get("translation", [0, 0, 0]) for r in roots],
                         [list(p) for p in places])
        for root, model in zip(roots, models):
            bark, leaves = (document["nodes"][i] for i in root["children"])
            positions, _, _, triangles = mesh_arrays(document, binary, bark["mesh"])
            numpy.testing.assert_array_equal(model.bark_positions, positions)
            numpy.testing.assert_array_equal(model.bark_indices, triangles)
            material = document["materials"][
                document["meshes"][leaves["mesh"]]["primitives"][0]["material"]]
            self.assertTrue(material["name"].endswith("_Autumn_Leaves"), material["name"])
        # The two birches share their materials.
        self.assertEqual(len(document["materials"]), 4)


if __name__ == "__main__":
    unittest.main()
