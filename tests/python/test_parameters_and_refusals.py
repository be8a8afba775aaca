"""The parameter set from Python: the tree file's names, the file's limits (refused with
ValueError and the program's message, the tree left as it was), and the refusals of growing,
loading, saving and exporting as the right exceptions."""
import math
import os
import unittest

import grovecraft
from support import SOURCE, WorkFolder


def leafless(tree):
    for it in tree.Iterations:
        it.LeafSideCount = 0
        it.LeafTipCount = 0
    return tree


class Parameters(unittest.TestCase):
    def test_values_set_from_python_are_the_tree_files_keys(self):
        tree = grovecraft.Tree.preset("English_Oak")
        tree.TreeHeight = 12.5
        tree.FluteType = 3
        tree.Iterations[1].LeafTilt = 33
        tree.Iterations[1].CopySegment = False
        tree.Iterations[1].RadiusNodes = [(0, 0.75), (0.5, 0.5), (1, 0.25)]
        spec = tree.Iterations[1].BranchSpecs[1]
        spec.LAngleMax = 45
        spec.Dupes = 4
        spec.LengthModifier = [1, -1, -1, -1, -1, 0.25, -1, -1, -1, -1, 0.5]
        autumn = tree.Variations["Autumn"]
        autumn.Materials["Leaf"].Shininess = 0.25
        autumn.Materials[4].PlainColour = (1, 0.5, 0)
        tree.Variations.append("Winter")
        tree.Iterations.append()
        with WorkFolder() as folder:
            path = os.path.join(folder, "oak.gtf")
            tree.save(path)
            self.assertEqual(tree.FilePath, path)
            with open(path, newline="") as f:
                lines = f.read().split("\r\n")
            again = grovecraft.Tree.load(path)
        missing = [line for line in ["TreeHeight= 12.5", "FluteType= 3", "  ITLeafTilt= 33",
                     "    SegmentLAngleMax= 45", "    SegmentDupes= 4",
                     "    SegmentLengthM-05=0.25", "VariationShininess= .25",
                     "VariationPlainColour= 33023", "VariationName=Winter"]
                   if line not in lines]
        self.assertEqual(missing, [])
        self.assertEqual(again, tree)
        self.assertEqual(len(again.Iterations), 5)
        self.assertEqual(again.Iterations[1].RadiusNodes, [(0, 0.75), (0.5, 0.5), (1, 0.25)])
        self.assertEqual(autumn.Materials["Leaf"].PlainColour, (1.0, 128 / 255, 0.0))
        self.assertEqual([v.VariationName for v in again.Variations],
                         ["Summer", "Autumn", "Winter"])

    def test_a_grown_model_keeps_the_parameters_it_grew_from(self):
        tree = grovecraft.Tree.preset("Young_Sapling")
        model = tree.grow()
        tree.TreeHeight = 30
        self.assertEqual(model.tree.TreeHeight, grovecraft.Tree.preset("Young_Sapling").TreeHeight)
        self.assertLess(model.bark_positions[:, 1].max(), 30)
        copy = tree.copy()
        copy.TreeSeed = 99
        self.assertNotEqual(tree.TreeSeed, 99)


class Refusals(unittest.TestCase):
    # (what is set, the value, the exception, words of the message)
    VALUES = [
        (lambda t: t, "TreeHeight", math.nan, ValueError, "TreeHeight must be a finite number"),
        (lambda t: t, "TreeBaseRadius", math.inf, ValueError, "finite number, not infinity"),
        (lambda t: t, "FluteType", 7, ValueError, "FluteType must be a whole number from 0 to 6"),
        (lambda t: t, "FluteCount", 2.5, ValueError, "whole number from -32768 to 32767"),
        (lambda t: t, "FluteCount", 40000, ValueError, "whole number from -32768 to 32767"),
        (lambda t: t, "FluteCount", 10**400, ValueError, "not infinity"),
        (lambda t: t, "TreeSeed", 1e39, ValueError, "single-precision range"),
        (lambda t: t, "TreeName", "Oak\nTree", ValueError, "must be one line"),
        (lambda t: t, "TreeName", " Oak", ValueError, "must not begin or end with a blank"),
        (lambda t: t.Iterations[0], "PreviewDetail", 5, ValueError, "from 0 to 4"),
        (lambda t: t.Iterations[0], "MeshResolution", -1, ValueError, "from 0 to 2"),
        (lambda t: t.Iterations[1].BranchSpecs[0], "Dupes", 0, ValueError, "from 1 to 32767"),
        (lambda t: t.Iterations[1].BranchSpecs[1], "SkipIterations", 0, ValueError, "from 1"),
        (lambda t: t.Iterations[1].BranchSpecs[1], "LengthModifier", [1] * 10, ValueError,
         "must hold 11 values, not 10"),
        (lambda t: t.Iterations[1].BranchSpecs[1], "RadiusModifier", [-1] + [1] * 10,
         ValueError, "first and last values 0 or more"),
        (lambda t: t.Iterations[0], "RadiusNodes", [(0, 1)], ValueError,
         "from 2 to 256 radius nodes per iteration, not 1"),
        (lambda t: t.Iterations[0], "RadiusNodes", [(0, 1), (1, math.inf)], ValueError,
         "finite number"),
        (lambda t: t.Iterations[0], "LeafNodes", [(0, 0)], TypeError, "(X, Y, Z) triples"),
        (lambda t: t.Variations[0].Materials[0], "PlainColour", (1.5, 0, 0), ValueError,
         "from 0 to 1, not 1.5"),
        (lambda t: t.Variations[0], "VariationName", "a\rb", ValueError, "one line"),
        (lambda t: t, "TreeHeight", "20", TypeError, "takes a number, not str"),
        (lambda t: t, "TreeHeight", True, TypeError, "takes a number, not bool"),
        (lambda t: t.Iterations[0], "CopyLeaf", 1, TypeError, "True or False"),
        (lambda t: t, "TreeName", 5, TypeError, "takes a str"),
    ]

    def test_values_a_tree_file_cannot_hold_are_refused_and_change_nothing(self):
        for element, name, value, error, words in self.VALUES:
            with self.subTest(name=name, value=value):
                tree = grovecraft.Tree.preset("English_Oak")
                before = tree.copy()
                with self.assertRaises(error) as caught:
                    setattr(element(tree), name, value)
                self.assertIn(words, str(caught.exception))
                self.assertEqual(tree, before)

    def test_lists_keep_their_limits(self):
        tree = grovecraft.Tree.default()
        specs = tree.Iterations[0].BranchSpecs
        while len(specs) > 2:
            del specs[-1]
        tree.Iterations[1].CopySegment = True
        cases = [
            (lambda: tree.Iterations[1].BranchSpecs.append(), ValueError,
             "iteration 2 copies its branch definitions from iteration 1 (CopySegment)"),
            (lambda: [tree.Iterations.pop() for _ in range(len(tree.Iterations) - 1)],
             ValueError, "from 2 to 100 iterations, not 1"),
            (lambda: specs.__delitem__(1), ValueError,
             "Cannot delete final branch - must have at least one!"),
            (lambda: specs.__delitem__(0), ValueError, "continuation"),
            (lambda: specs[5], IndexError, "out of range"),
            (lambda: tree.Variations.__delitem__(0), ValueError,
             "from 1 to 100 colour variations, not 0"),
            (lambda: tree.Variations["Spring"], KeyError, "no colour variation named Spring"),
            (lambda: tree.Variations[0].Materials["Bark"], KeyError, "Trunk, Branch"),
        ]
        for action, error, words in cases:
            with self.subTest(words=words):
                with self.assertRaises(error) as caught:
                    action()
                self.assertIn(words, str(caught.exception))
        for _ in range(99):
            tree.Variations.append("V")
        with self.assertRaisesRegex(ValueError, "from 1 to 100 colour variations, not 101"):
            tree.Variations.append("V")

    def test_an_element_of_a_shrunk_list_is_gone(self):
        tree = grovecraft.Tree.preset("English_Oak")
        tip = tree.Iterations[3]
        spec = tree.Iterations[0].BranchSpecs[2]
        tree.Iterations.pop()
        with self.assertRaisesRegex(IndexError, "iteration 4 no longer exists"):
            tip.LeafScale
        del tree.Iterations[0].BranchSpecs[2]
        with self.assertRaisesRegex(IndexError, "no longer exists"):
            spec.Dupes = 2

    def test_growing_refusals_carry_the_programs_message(self):
        huge = grovecraft.Tree.default()
        for it in huge.Iterations:
            for spec in it.BranchSpecs:
                spec.Dupes = 32767
        flat = grovecraft.Tree.default()
        flat.TreeHeight = 0
        cases = [
            (lambda: flat.grow(), "Cannot create skeleton: TreeHeight must be a number above 0."),
            (lambda: leafless(grovecraft.Tree.default()).grow(),
             "Tree does not have any Leaves defined"),
            (lambda: huge.grow(), "Tree too large: "),
            (lambda: grovecraft.Tree.default().grow(stages=4), "stages must be 0, 1, 2 or 3"),
            (lambda: grovecraft.Tree.default().grow(threads=0), "threads must be a whole number"),
        ]
        for action, words in cases:
            with self.subTest(words=words):
                with self.assertRaises(ValueError) as caught:
                    action()
                self.assertIn(words, str(caught.exception))
        self.assertEqual(leafless(grovecraft.Tree.default()).grow(stages=2).leaf_indices.shape,
                         (0, 3))

    def test_file_refusals(self):
        with WorkFolder() as folder:
            text = os.path.join(folder, "notes.gtf")
            with open(text, "w") as f:
                f.write("TreeName=Oak\r\n")
            fifo = os.path.join(folder, "pipe.gtf")
            os.mkfifo(fifo)
            cases = [
                (lambda: grovecraft.Tree.load(os.path.join(folder, "missing.gtf")),
                 FileNotFoundError, "missing.gtf"),
                (lambda: grovecraft.Tree.load(text), ValueError, "Not a tree file"),
                (lambda: grovecraft.Tree.load(fifo), ValueError, "not a regular file"),
                (lambda: grovecraft.Tree.load(folder), ValueError, "not a regular file"),
                (lambda: grovecraft.Tree.preset("No_Such_Tree"), ValueError,
                 "no ready tree named No_Such_Tree"),
                (lambda: grovecraft.Tree.preset("../English_Oak"), ValueError,
                 "letters, digits and _"),
                (lambda: grovecraft.Tree.default().save(os.path.join(folder, "no", "t.gtf")),
                 FileNotFoundError, "t.gtf"),
                (lambda: grovecraft.Tree.default().save(folder), OSError, folder),
            ]
            for action, error, words in cases:
                with self.subTest(words=words):
                    with self.assertRaises(error) as caught:
                        action()
                    self.assertIn(words, str(caught.exception))
            self.assertEqual(sorted(os.listdir(folder)), ["notes.gtf", "pipe.gtf"])

    def test_export_refusals(self):
        whole = grovecraft.Tree.preset("Young_Sapling").grow()
        badly_named = grovecraft.Tree.preset("Young_Sapling")
        badly_named.TreeName = "3rd Sapling"
        with WorkFolder() as folder:
            def target(name):
                return os.path.join(folder, name)
            cases = [
                (lambda: grovecraft.Tree.default().grow(stages=2).export_obj(target("a.obj")),
                 RuntimeError, "cannot export before all three stages have run"),
                (lambda: whole.export_gltf(target("a.glb"), variation="Winter"), ValueError,
                 'no colour variation called "Winter"'),
                (lambda: badly_named.grow().export_obj(target("a.obj")), ValueError,
                 "3rd Sapling"),
                (lambda: whole.export_gltf(target("no/a.glb")), FileNotFoundError, "a.glb"),
                (lambda: whole.export_obj(folder), OSError, folder),
                (lambda: grovecraft.export_gltf(target("a.glb"), [whole, whole], [(0, 0, 0)]),
                 ValueError, "one position for each model"),
                (lambda: grovecraft.export_gltf(target("a.glb"), []), ValueError,
                 "at least one model"),
                (lambda: whole.level_of_detail(99), ValueError, "level of detail must be from 0"),
                (lambda: whole.materials("Winter"), ValueError, "no colour variation"),
            ]
            for action, error, words in cases:
                with self.subTest(words=words):
                    with self.assertRaises(error) as caught:
                        action()
                    self.assertIn(words, str(caught.exception))
            self.assertEqual(os.listdir(folder), [])

    def test_output_paths_that_are_no_plain_file(self):
        """Links are followed to the file they name; folders, devices, pipes and loops of
        links are refused without blocking, and nothing else changes."""
        tree = grovecraft.Tree.preset("Young_Sapling")
        model = tree.grow()
        writers = [("save", tree.save), ("export_obj", model.export_obj),
                   ("export_gltf", model.export_gltf)]
        with WorkFolder() as folder:
            def at(name):
                return os.path.join(folder, name)
            os.mkfifo(at("pipe"))
            os.symlink("/dev/null", at("to_device"))
            os.symlink(at("loop"), at("loop"))
            os.symlink(at("pipe"), at("to_pipe"))
            refused = [("pipe", "named pipe"), ("to_pipe", "named pipe"),
                       ("/dev/null", "device"), ("to_device", "device"),
                       ("loop", "Too many levels of symbolic links")]
            for writer_name, write in writers:
                for name, words in refused:
                    with self.subTest(writer=writer_name, target=name):
                        with self.assertRaises(OSError) as caught:
                            write(at(name))
                        self.assertIn(words, str(caught.exception))
                with self.subTest(writer=writer_name, target="link to a file"):
                    real = at(writer_name + ".real")
                    with open(real, "w") as f:
                        f.write("old")
                    os.symlink(real, at(writer_name + ".link"))
                    write(at(writer_name + ".link"))
                    self.assertTrue(os.path.islink(at(writer_name + ".link")))
                    self.assertGreater(os.path.getsize(real), 100)
                with self.subTest(writer=writer_name, target="name with a NUL"):
                    with self.assertRaises(TypeError):
                        write(at("a\0b"))
            self.assertEqual(
                sorted(os.listdir(folder)),
                sorted(["pipe", "to_device", "loop", "to_pipe"]
                       + [w + e for w, _ in writers for e in (".real", ".link")]))

    def test_hostile_tree_files_raise_and_never_crash(self):
        """Every file of the fuzzers' corpus either loads or raises ValueError; of those that
        load, a sample grows or is refused with ValueError."""
        corpus = os.path.join(SOURCE, "fuzz", "corpus")
        outcomes = {"loaded": 0, "refused": 0}
        for name in sorted(os.listdir(corpus)):
            try:
                tree = grovecraft.Tree.load(os.path.join(corpus, name))
            except ValueError:
                outcomes["refused"] += 1
                continue
            outcomes["loaded"] += 1
            if outcomes["loaded"] % 10 == 0:
                try:
                    tree.grow(threads=1)
                except ValueError:
                    pass
        self.assertGreater(outcomes["loaded"], 0)
        self.assertGreater(outcomes["refused"], 0)
        with WorkFolder() as folder:
            garbage = os.path.join(folder, "garbage.gtf")
            with open(garbage, "wb") as f:
                f.write(b"\x00\xff" * 3000)
            huge = os.path.join(folder, "huge.gtf")
            with open(huge, "wb") as f:
                f.truncate(200 << 20)  # sparse: no disk space taken
            for path, words in [(garbage, "Not a tree file"), (huge, "File too large")]:
                with self.subTest(path=path):
                    with self.assertRaisesRegex(ValueError, words):
                        grovecraft.Tree.load(path)

if __name__ == "__main__":
    unittest.main()
