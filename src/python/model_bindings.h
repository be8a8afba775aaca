// The generated model in Python: what Tree.grow() returns, with the bark and the leaves as
// NumPy arrays over buffers the model owns (no copy), its levels of detail, and the exports.
#pragma once

#include <pybind11/pybind11.h>

#include "python/tree_handles.h"

namespace grove::python {

// Adds Model, Mesh and export_gltf() to the module, and grow() to the Tree class.
void BindModel(pybind11::module_& m, pybind11::class_<TreeBox, TreeHandle>& tree);

}  // namespace grove::python
