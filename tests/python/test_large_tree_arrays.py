"""A tree of four million triangles reaches NumPy without a copy: the arrays are views of the
model's own buffers (their base is the model, their data the same on every access), NumPy
allocates nothing for them, and the process grows by the buffers once, not twice."""
import os
import tracemalloc
import unittest

import numpy

import grovecraft
from support import SOURCE

NAMES = ["bark_positions", "bark_normals", "bark_uvs", "bark_indices",
         "leaf_positions", "leaf_normals", "leaf_uvs", "leaf_indices"]


def resident_bytes():
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    raise AssertionError("no VmRSS in /proc/self/status")


def address(array):
    return array.__array_interface__["data"][0]


class LargeTreeArrays(unittest.TestCase):
    def test_four_million_triangles_reach_numpy_without_a_copy(self):
        model = grovecraft.Tree.load(os.path.join(SOURCE, "bench", "large.gtf")).grow()
        before = resident_bytes()
        tracemalloc.start()
        arrays = {name: getattr(model, name) for name in NAMES}  # builds the buffers once
        numpy_bytes, numpy_peak = tracemalloc.get_traced_memory()
        tracemalloc.stop()
        built = resident_bytes()
        held = sum(a.nbytes for a in arrays.values())
        triangles = len(arrays["bark_indices"]) + len(arrays["leaf_indices"])
        print(f"\n{triangles} triangles; arrays {held / 2**20:.1f} MiB; resident before "
              f"{before / 2**20:.1f} MiB, after {built / 2**20:.1f} MiB; NumPy's own "
              f"allocations: peak {numpy_peak} bytes")
        self.assertGreater(triangles, 4_000_000)
        self.assertEqual(arrays["bark_positions"].dtype, numpy.float32)
        self.assertEqual(arrays["bark_indices"].dtype, numpy.uint32)

        for name, array in arrays.items():
            with self.subTest(name=name):
                self.assertIs(array.base, model)
                self.assertFalse(array.flags.owndata)
                self.assertFalse(array.flags.writeable)
                self.assertTrue(array.flags.c_contiguous)
        # NumPy allocated no array data (it reports its allocations to tracemalloc).
        self.assertLess(numpy_peak, 1 << 20)
        # The buffers were made once: no second copy's worth of memory.
        self.assertLess(built - before, held * 1.1 + (32 << 20))

        # Every later access is a view of the same memory; the memory does not grow.
        for _ in range(5):
            for name, array in arrays.items():
                again = getattr(model, name)
                self.assertEqual(address(again), address(array))
                self.assertTrue(numpy.shares_memory(again, array))
        self.assertLess(resident_bytes() - built, 8 << 20)

        # The arrays keep the model alive: they stay readable once the name is gone.
        top = float(arrays["bark_positions"][:, 1].max())
        del model
        self.assertEqual(float(arrays["bark_positions"][:, 1].max()), top)


if __name__ == "__main__":
    unittest.main()
