// The Python module grovecraft: grow, inspect and export trees from scripts, on the same core
// as the programs.
#include <pybind11/pybind11.h>

#include "python/model_bindings.h"
#include "python/tree_bindings.h"

PYBIND11_MODULE(grovecraft, m) {
  m.doc() = R"(Grovecraft: three-dimensional trees from a few parameters.

    tree = grovecraft.Tree.preset("English_Oak")
    tree.TreeSeed = 7
    model = tree.grow()
    model.bark_positions, model.leaf_indices   # NumPy arrays, no copy
    model.export_gltf("oak.glb")
)";
  auto tree = grove::python::BindTree(m);
  grove::python::BindModel(m, tree);
}
