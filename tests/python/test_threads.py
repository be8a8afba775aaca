"""Growing and exporting release the global interpreter lock, so other Python threads run
meanwhile; trees grown from several threads at once are the trees grown one after another."""
import os
import threading
import time
import unittest
from concurrent.futures import ThreadPoolExecutor

import numpy

import grovecraft
from support import SOURCE, WorkFolder


class Threads(unittest.TestCase):
    @staticmethod
    def run_counting(work):
        """Runs work() while another thread counts its wake-ups (about one a millisecond);
        returns work's result, its seconds and the count."""
        done = threading.Event()
        ticks = [0]

        def count():
            while not done.is_set():
                ticks[0] += 1
                time.sleep(0.001)

        counter = threading.Thread(target=count)
        counter.start()
        started = time.monotonic()
        try:
            result = work()
        finally:
            seconds = time.monotonic() - started
            done.set()
            counter.join()
        return result, seconds, ticks[0]

    def test_other_threads_run_while_a_tree_grows_and_exports(self):
        tree = grovecraft.Tree.load(os.path.join(SOURCE, "bench", "large.gtf"))
        model, grow_seconds, grow_ticks = self.run_counting(tree.grow)
        with WorkFolder() as folder:
            _, export_seconds, export_ticks = self.run_counting(
                lambda: model.export_gltf(os.path.join(folder, "large.glb")))
        # Were the lock held throughout, the counting thread would not wake until the end. A
        # busy machine wakes it late: a tick every 50 ms is enough.
        for name, seconds, ticks in [("grow", grow_seconds, grow_ticks),
                                     ("export", export_seconds, export_ticks)]:
            with self.subTest(name=name):
                print(f"\n{name}: {seconds:.2f} s, the other thread woke {ticks} times")
                self.assertGreater(ticks, max(10, seconds * 20))

    def test_trees_grown_at_once_are_those_grown_one_by_one(self):
        def grow(seed):
            tree = grovecraft.Tree.preset("Apple_Tree")
            tree.TreeSeed = seed
            model = tree.grow(threads=1)
            return numpy.array(model.bark_positions), numpy.array(model.leaf_positions)

        seeds = [1, 2, 3, 4, 5, 6]
        alone = [grow(seed) for seed in seeds]
        with ThreadPoolExecutor(max_workers=3) as pool:
            together = list(pool.map(grow, seeds))
        for seed, a, b in zip(seeds, alone, together):
            with self.subTest(seed=seed):
                numpy.testing.assert_array_equal(a[0], b[0])
                numpy.testing.assert_array_equal(a[1], b[1])


if __name__ == "__main__":
    unittest.main()
