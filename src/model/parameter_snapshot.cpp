/*
 * Builds snapshots of a tree's parameters in which each iteration, each variation and the pruning
 * vector sit behind their own shared pointer, so consecutive snapshots point at one part wherever
 * it did not change. TakeSnapshot walks the tree part by part against the previous snapshot,
 * reusing the part at the same index when it compares equal and copying it otherwise. ParametersOf
 * turns a snapshot back into a tree. SameSnapshots and SnapshotBytes take a shared pointer as
 * proof of equal content and compare or count only parts held by different pointers.
 */
#include "model/parameter_snapshot.h"

#include <cstring>

#include "model/tree_parameters.h"

namespace grove {
namespace {

// Compares bit for bit, so 0.0 and -0.0 differ, while two NaNs with the same bits count as equal.
bool SamePruning(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// A part of `previous` at `index` when it holds the same as `now`, else a new copy.
template <class Part, class Same, class Copy>
std::shared_ptr<const Part> Shared(const std::vector<std::shared_ptr<const Part>>* previous,
                                   std::size_t index, const Part& now, Same same, Copy copy) {
  // Parts are matched by index only: after an iteration is inserted in front, each later one is
  // compared with a different old part and is copied unless it happens to equal it.
  if (previous && index < previous->size() && same(*(*previous)[index], now))
    return (*previous)[index];
  return copy(now);
}

// Multiplies element counts by element sizes and ignores vector capacity, so the figure is an
// estimate.
std::size_t BytesOf(const Iteration& it) {
  std::size_t bytes = sizeof(Iteration) + it.LeafNodes.size() * sizeof(LeafNode) +
                      it.RadiusNodes.size() * sizeof(RadiusNode);
  for (const BranchSpec& s : it.BranchSpecs) {
    bytes += sizeof(BranchSpec) +
             (s.LengthModifier.Values.size() + s.RadiusModifier.Values.size()) * sizeof(double);
  }
  return bytes;
}

std::size_t BytesOf(const Variation& v) {
  std::size_t bytes = sizeof(Variation) + v.VariationName.size();
  for (const Material& m : v.Materials) bytes += m.TextureFile.size() + m.PNGFile.size();
  return bytes;
}

// A part's bytes, and the bookkeeping of its shared pointer.
constexpr std::size_t PartOverhead = 48;

template <class Part>
std::size_t PartsBytes(const std::vector<std::shared_ptr<const Part>>& parts,
                       const std::vector<std::shared_ptr<const Part>>* other) {
  // Every pointer slot is counted, shared or not; a part itself is skipped when `other` holds the
  // same pointer at the same index. With 20 iterations of which one changed, this gives 20 slots
  // plus one PartOverhead and that iteration's BytesOf.
  std::size_t bytes = parts.size() * sizeof(parts[0]);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (other && i < other->size() && (*other)[i] == parts[i]) continue;
    bytes += PartOverhead + BytesOf(*parts[i]);
  }
  return bytes;
}

}  // namespace

SharedSnapshot TakeSnapshot(const Tree& tree, const SharedSnapshot& previous) {
  auto snapshot = std::make_shared<ParameterSnapshot>();
  const ParameterSnapshot* p = previous.get();
  // Starts true only when `previous` could still be handed back whole; a different count of
  // iterations makes it false from the start, yet parts at matching indices are still shared.
  bool same = p && SameTreeWideParameters(tree, p->Values) &&
              p->Iterations.size() == static_cast<std::size_t>(tree.Iterations.size()) &&
              p->Variations.size() == tree.Variations.size();
  snapshot->Values = same ? p->Values : CopyTreeWideParameters(tree);
  for (int i = 1; i <= tree.Iterations.size(); ++i) {
    snapshot->Iterations.push_back(
        Shared(p ? &p->Iterations : nullptr, static_cast<std::size_t>(i - 1), tree.Iterations[i],
               SameIterationParameters, [](const Iteration& it) {
                 auto copy = std::make_shared<Iteration>(it);
                 ClearTotals(*copy);
                 return std::shared_ptr<const Iteration>(std::move(copy));
               }));
    // Short-circuiting keeps the index in range: `same` is true here only when p exists and its
    // iteration count matches the tree's.
    same = same && snapshot->Iterations.back() == p->Iterations[static_cast<std::size_t>(i - 1)];
  }
  for (std::size_t v = 0; v < tree.Variations.size(); ++v) {
    snapshot->Variations.push_back(
        Shared(p ? &p->Variations : nullptr, v, tree.Variations[v], SameVariationParameters,
               [](const Variation& it) { return std::make_shared<const Variation>(it); }));
    same = same && snapshot->Variations.back() == p->Variations[v];
  }
  if (p && SamePruning(*p->PruningNodes, tree.PruningNodes)) {
    snapshot->PruningNodes = p->PruningNodes;
  } else {
    snapshot->PruningNodes = std::make_shared<const std::vector<double>>(tree.PruningNodes);
    // A new pruning vector alone is enough for a new snapshot to be returned.
    same = false;
  }
  // An unchanged tree thus yields the very same pointer, and the snapshot built above is
  // discarded.
  if (same) return previous;
  return snapshot;
}

bool SameSnapshots(const ParameterSnapshot& a, const ParameterSnapshot& b) {
  // Equal pointers, whole or per part, settle equality without comparing contents.
  if (&a == &b) return true;
  if (!SameTreeWideParameters(a.Values, b.Values) || a.Iterations.size() != b.Iterations.size() ||
      a.Variations.size() != b.Variations.size() || !SamePruning(*a.PruningNodes, *b.PruningNodes))
    return false;
  for (std::size_t i = 0; i < a.Iterations.size(); ++i) {
    if (a.Iterations[i] != b.Iterations[i] &&
        !SameIterationParameters(*a.Iterations[i], *b.Iterations[i]))
      return false;
  }
  for (std::size_t v = 0; v < a.Variations.size(); ++v) {
    if (a.Variations[v] != b.Variations[v] &&
        !SameVariationParameters(*a.Variations[v], *b.Variations[v]))
      return false;
  }
  return true;
}

Tree ParametersOf(const ParameterSnapshot& snapshot) {
  Tree tree = CopyTreeWideParameters(snapshot.Values);
  // Snapshot index i goes to tree slot i + 1.
  tree.Iterations.resize(static_cast<int>(snapshot.Iterations.size()));
  for (std::size_t i = 0; i < snapshot.Iterations.size(); ++i)
    tree.Iterations[static_cast<int>(i) + 1] = *snapshot.Iterations[i];
  tree.Variations.reserve(snapshot.Variations.size());
  for (const auto& v : snapshot.Variations) tree.Variations.push_back(*v);
  tree.PruningNodes = *snapshot.PruningNodes;
  return tree;
}

std::size_t SnapshotBytes(const ParameterSnapshot& snapshot, const ParameterSnapshot* other) {
  std::size_t bytes =
      sizeof(ParameterSnapshot) + snapshot.Values.TreeName.size() + snapshot.Values.FilePath.size();
  bytes += PartsBytes(snapshot.Iterations, other ? &other->Iterations : nullptr);
  bytes += PartsBytes(snapshot.Variations, other ? &other->Variations : nullptr);
  // The pruning vector is counted only when `other` holds a different pointer for it.
  if (!other || other->PruningNodes != snapshot.PruningNodes)
    bytes += PartOverhead + snapshot.PruningNodes->size() * sizeof(double);
  return bytes;
}

}  // namespace grove
