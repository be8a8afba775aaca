/*
 * Turns each handle into the element it names, checking against the tree's current counts every
 * time, so a handle kept past a shrink raises IndexError. ListPosition maps Python indices,
 * negative ones included, to positions.
 */
#include "python/tree_handles.h"

#include <pybind11/pybind11.h>

#include <string>

namespace py = pybind11;

namespace grove::python {

namespace {

[[noreturn]] void Gone(const std::string& what) {
  throw py::index_error(what + " no longer exists in its tree");
}

}  // namespace

Iteration& IterationHandle::Get() const {
  if (Number < 1 || Number > Box->Parameters.IterationCount)
    Gone("iteration " + std::to_string(Number));
  // Iterations is indexed directly by the 1-based Number.
  return Box->Parameters.Iterations[Number];
}

BranchSpec& BranchSpecHandle::Get() const {
  // The owning iteration is checked first, so a removed iteration is reported before its
  // definition.
  Iteration& it = Owner.Get();
  if (Number < 1 || Number > it.BranchSpecCount())
    Gone("branch definition " + std::to_string(Number - 1) + " of iteration " +
         std::to_string(Owner.Number));
  return it.BranchSpecs[Number];
}

Variation& VariationHandle::Get() const {
  const Tree& tree = Box->Parameters;
  if (Index < 0 || Index > tree.LastVariation) Gone("colour variation " + std::to_string(Index));
  return Box->Parameters.Variations[static_cast<std::size_t>(Index)];
}

Material& MaterialHandle::Get() const {
  // Only the variation's existence is checked here; the slot comes from MaterialSlot or a loop
  // over MaterialSlotCount.
  return Owner.Get().Materials[static_cast<std::size_t>(Slot)];
}

int ListPosition(long index, int count, const char* what) {
  // With count 3, index -1 gives 2, while -4 gives -1 and is refused.
  const long position = index < 0 ? index + count : index;
  if (position < 0 || position >= count)
    throw py::index_error(std::string(what) + " index " + std::to_string(index) +
                          " is out of range (" + std::to_string(count) + " held)");
  return static_cast<int>(position);
}

}  // namespace grove::python
