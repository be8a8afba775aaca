"""What the Python tests share: the command line, the source tree, reading the files it writes."""
import json
import os
import struct
import subprocess
import tempfile

import numpy

CLI = os.environ["GROVECRAFT_CLI"]
SOURCE = os.environ["GROVECRAFT_SOURCE_DIR"]


def foreign_env():
    """The environment for programs that are not ours (the glTF validator): without the
    sanitizers' run-time libraries that a sanitized build loads into its Python."""
    env = dict(os.environ)
    env.pop("LD_PRELOAD", None)
    return env


def run_cli(*args, cwd=None):
    """Runs grovecraft-cli and returns its standard output; fails the test on a non-zero exit."""
    done = subprocess.run([CLI, *args], cwd=cwd, capture_output=True, text=True, timeout=300)
    if done.returncode != 0:
        raise AssertionError(f"grovecraft-cli {' '.join(args)} failed: {done.stderr}")
    return done.stdout


class WorkFolder:
    """A temporary folder for one test case."""

    def __enter__(self):
        self._dir = tempfile.TemporaryDirectory(prefix="grovecraft-python-")
        return self._dir.name

    def __exit__(self, *exc):
        self._dir.cleanup()


def read_glb(path):
    """The JSON document and the binary chunk of a .glb file."""
    with open(path, "rb") as f:
        data = f.read()
    magic, version, length = struct.unpack_from("<4sII", data, 0)
    assert magic == b"glTF" and version == 2 and length == len(data)
    json_length, json_type = struct.unpack_from("<II", data, 12)
    assert json_type == 0x4E4F534A
    document = json.loads(data[20:20 + json_length])
    binary = b""
    rest = 20 + json_length
    if rest < len(data):
        bin_length, bin_type = struct.unpack_from("<II", data, rest)
        assert bin_type == 0x004E4942
        binary = data[rest + 8:rest + 8 + bin_length]
    return document, binary


_COMPONENTS = {5123: numpy.uint16, 5125: numpy.uint32, 5126: numpy.float32}
_WIDTHS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3}


def accessor(document, binary, index):
    """A glTF accessor's values as an array of rows (interleaved views followed)."""
    a = document["accessors"][index]
    view = document["bufferViews"][a["bufferView"]]
    dtype = numpy.dtype(_COMPONENTS[a["componentType"]])
    width = _WIDTHS[a["type"]]
    stride = view.get("byteStride", width * dtype.itemsize)
    start = view.get("byteOffset", 0) + a.get("byteOffset", 0)
    rows = numpy.ndarray(shape=(a["count"], width), dtype=dtype, buffer=binary, offset=start,
                         strides=(stride, dtype.itemsize))
    return rows.copy()


def mesh_arrays(document, binary, mesh):
    """POSITION, NORMAL, TEXCOORD_0 (or None) and the triangles of a mesh, by its name (the
    first of that name) or its index."""
    if isinstance(mesh, int):
        mesh = document["meshes"][mesh]
    else:
        mesh = next(m for m in document["meshes"] if m["name"] == mesh)
    p = mesh["primitives"][0]
    uv = p["attributes"].get("TEXCOORD_0")
    return (accessor(document, binary, p["attributes"]["POSITION"]),
            accessor(document, binary, p["attributes"]["NORMAL"]),
            None if uv is None else accessor(document, binary, uv),
            accessor(document, binary, p["indices"]).reshape(-1, 3).astype(numpy.int64))


class ObjFile:
    """The blocks of an OBJ file as the command line writes it: per exported iteration (highest
    first) its positions, normals, texture coordinates and faces, then the leaves'."""

    def __init__(self, path):
        self.levels = []  # dicts: level, v, vn, vt, faces (OBJ's own numbers, 1-based)
        self.leaves = None
        block = None
        with open(path, newline="") as f:
            for line in f.read().split("\r\n"):
                if line == "# Vertices - Leaves":
                    block = {"level": None, "v": [], "vn": [], "vt": [], "faces": []}
                    self.leaves = block
                elif line.startswith("# Vertices - L"):
                    block = {"level": int(line[14:]), "v": [], "vn": [], "vt": [], "faces": []}
                    self.levels.append(block)
                elif line.startswith(("v ", "vn ", "vt ")):
                    kind, *numbers = line.split()
                    block[kind].append([float(x) for x in numbers])
                elif line.startswith("f "):
                    block["faces"].append([[int(n) if n else 0 for n in corner.split("/")]
                                           for corner in line.split()[1:]])
