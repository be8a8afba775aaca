"""Every Python example in the README runs as it stands, in an empty folder, and writes what it
says it writes."""
import os
import re
import subprocess
import sys
import unittest

from support import SOURCE, WorkFolder, foreign_env, read_glb


def readme_examples():
    with open(os.path.join(SOURCE, "README.md")) as f:
        return re.findall(r"^```python\n(.*?)^```$", f.read(), flags=re.S | re.M)


class ReadmeExamples(unittest.TestCase):
    def run_example(self, code, folder):
        path = os.path.join(folder, "example.py")
        with open(path, "w") as f:
            f.write(code)
        done = subprocess.run([sys.executable, path], cwd=folder, capture_output=True, text=True,
                              timeout=300)
        self.assertEqual(done.returncode, 0, f"the example failed:\n{code}\n{done.stderr}")
        return done.stdout

    def test_every_example_runs(self):
        examples = readme_examples()
        self.assertGreaterEqual(len(examples), 2)
        for code in examples:
            with self.subTest(example=code.splitlines()[2]), WorkFolder() as folder:
                out = self.run_example(code, folder)
                written = sorted(os.listdir(folder))
                for name in re.findall(r'"([\w.]+\.(?:glb|obj|gtf))"', code):
                    self.assertIn(name, written)
                if "birches.glb" in code:
                    self.check_birches(os.path.join(folder, "birches.glb"), out)

    def check_birches(self, path, out):
        """Twenty birches, each its own seed, under root nodes of their own."""
        self.assertIn("20 birches in birches.glb", out)
        document, _ = read_glb(path)
        roots = [document["nodes"][i] for i in document["scenes"][0]["nodes"]]
        self.assertEqual(len(roots), 20)
        self.assertEqual(sorted(r["extras"]["seed"] for r in roots), list(range(1, 21)))
        self.assertEqual({r["name"] for r in roots}, {"Silver_Birch"})
        self.assertEqual(len({tuple(r.get("translation", (0, 0, 0))) for r in roots}), 20)
        self.assertEqual(len(document["images"]), 2)  # one bark and one leaf picture
        validator = os.path.join(SOURCE, "tools", "gltf-validator", "validate.js")
        done = subprocess.run(["node", validator, path], capture_output=True, text=True,
                              timeout=300, env=foreign_env())
        self.assertEqual(done.returncode, 0, f"the glTF validator refused it:\n{done.stdout}")


if __name__ == "__main__":
    unittest.main()
