"""What a script gets from the Python module on bench/large.gtf (4.0 million triangles): the
growth, the first access of the arrays (which builds them) and the glTF export, cold (first in
this process) beside warm (the best of the runs after it), and the memory the arrays take
against their bytes. Run from the source tree:

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_module_bench.py
"""
import os
import tempfile
import time

import numpy  # noqa: F401  (imported first: its own memory is not the arrays')

import grovecraft

LARGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "large.gtf")
NAMES = ["bark_positions", "bark_normals", "bark_uvs", "bark_indices",
         "leaf_positions", "leaf_normals", "leaf_uvs", "leaf_indices"]
WARM_RUNS = 3


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def resident_mib():
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def timed(work):
    started = time.perf_counter()
    result = work()
    return time.perf_counter() - started, result


def cold_and_warm(work):
    cold, _ = timed(work)
    warm = min(timed(work)[0] for _ in range(WARM_RUNS))
    return cold, warm


def access_all(model):
    return [getattr(model, n) for n in NAMES]


def main():
    print(f"machine load before: {load()}")
    tree = grovecraft.Tree.load(LARGE)
    grow_cold, first = timed(tree.grow)
    # The first model's arrays, in a process whose memory has not held any yet.
    before = resident_mib()
    arrays_cold, arrays = timed(lambda: access_all(first))
    grown = resident_mib() - before
    held = sum(a.nbytes for a in arrays) / 2**20
    triangles = len(first.bark_indices) + len(first.leaf_indices)
    again, _ = timed(lambda: access_all(first))

    grow_warm = float("inf")
    arrays_warm = float("inf")
    for _ in range(WARM_RUNS):
        seconds, model = timed(tree.grow)
        grow_warm = min(grow_warm, seconds)
        arrays_warm = min(arrays_warm, timed(lambda: access_all(model))[0])
        del model
    print(f"grow (3 stages, one thread per core): cold {grow_cold:.3f} s, warm {grow_warm:.3f} s")
    print(f"arrays of {triangles} triangles, first access (builds them): cold "
          f"{arrays_cold:.3f} s, warm {arrays_warm:.3f} s")
    print(f"arrays: {held:.1f} MiB; resident memory grew by {grown:.1f} MiB "
          f"({grown / held:.2f} x their bytes)")
    print(f"a later access of all eight arrays: {again * 1e6:.0f} microseconds")

    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "large.glb")
        export_cold, export_warm = cold_and_warm(lambda: first.export_gltf(path))
        print(f"export_gltf: cold {export_cold:.3f} s, warm {export_warm:.3f} s "
              f"({os.path.getsize(path) / 2**20:.1f} MiB)")
    print(f"machine load after: {load()}")


if __name__ == "__main__":
    main()
