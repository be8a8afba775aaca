// The parameter set in Python: Tree with its iterations, branch definitions, colour
// variations and materials, named as the tree file names them.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "python/tree_handles.h"

namespace grove::python {

// Adds Tree, Iteration, BranchSpec, Variation, Material and their lists, and presets(), to
// the module; returns the Tree class, to which the model's bindings add grow().
pybind11::class_<TreeBox, TreeHandle> BindTree(pybind11::module_& m);

// The ready trees' folder for this module: beside an installed module
// (<prefix>/lib/python3/dist-packages -> <prefix>/share/grovecraft/presets), or the source
// tree's for a module run from its build folder; empty when there is none.
std::string ModulePresetFolder();

}  // namespace grove::python
