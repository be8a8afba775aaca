/*
 * Validates a tree before the skeleton grows: the iteration count against the iterations held,
 * then every number the growth reads, and supplies the branch count and memory ceiling for the
 * size check. Each check returns an empty string when the tree passes, otherwise the refusal
 * message. CheckGrowthParameters reads Iterations[1..IterationCount], so CheckIterationCount must
 * pass first. CountBranches and FormatCount share CountCeiling, so huge counts stay finite and
 * print as a bound.
 */
#include "generation/skeleton_checks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "generation/generation_limits.h"
#include "model/number_format.h"

namespace grove {
namespace {

// Counts above this print as a bound; CountBranches keeps each level at ten times it so the sums
// stay finite.
constexpr double CountCeiling = 1e15;

std::string Refusal(const std::string& what) {
  return "Cannot create skeleton: " + what;
}

std::string IterationName(int a) {
  std::string s = "iteration ";
  AppendInteger(s, a);
  return s;
}

// Spec 1 is the continuation branch; any later spec i is named by i - 1.
std::string SpecName(int a, int i) {
  std::string s = IterationName(a);
  if (i == 1) return s + ", continuation branch";
  s += ", branch ";
  s += FormatTwoDigits(i - 1);
  return s;
}

bool Finite(const ModifierCurve& c) {
  return std::all_of(c.Values.begin(), c.Values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

std::string CheckIterationCount(const Tree& tree) {
  std::string s;
  if (tree.IterationCount < 1) {
    s = "the tree has no iterations (IterationCount ";
    AppendInteger(s, tree.IterationCount);
    return Refusal(s + ").");
  }
  // Checked before the limit, so a count beyond the iterations held is refused as a broken record
  // rather than as too large.
  if (tree.IterationCount > tree.Iterations.size()) {
    s = "IterationCount is ";
    AppendInteger(s, tree.IterationCount);
    s += " but only ";
    AppendInteger(s, tree.Iterations.size());
    return Refusal(s + " iterations are defined.");
  }
  if (tree.IterationCount > MaxIterationCount) {
    s = "Tree too large: ";
    AppendInteger(s, tree.IterationCount);
    s += " iterations, the limit is ";
    AppendInteger(s, MaxIterationCount);
    return s + ".";
  }
  return {};
}

std::string CheckGrowthParameters(const Tree& tree) {
  if (!(tree.TreeHeight > 0) || !std::isfinite(tree.TreeHeight))
    return Refusal("TreeHeight must be a number above 0.");
  if (!std::isfinite(tree.TreeBaseRadius) || !std::isfinite(tree.TreeTipRadius) ||
      !std::isfinite(tree.GrowthBelowGround))
    return Refusal("the trunk's radii and GrowthBelowGround must be finite numbers.");
  if (tree.PruningOn && !std::all_of(tree.PruningNodes.begin(), tree.PruningNodes.end(),
                                     [](double v) { return std::isfinite(v); }))
    return Refusal("the pruning envelope holds a value that is not a finite number.");

  for (int a = 1; a <= tree.IterationCount; ++a) {
    const Iteration& it = tree.Iterations[a];
    if (it.BranchSpecs.empty()) return Refusal(IterationName(a) + " has no branch definitions.");
    if (!std::isfinite(it.FractalAmount) || !std::isfinite(it.FractalLimit) ||
        !std::isfinite(it.FractalVertDir) || !std::isfinite(it.FractalBalance))
      return Refusal(IterationName(a) + ": a fractal setting is not a finite number.");
    for (const RadiusNode& node : it.RadiusNodes) {
      if (!std::isfinite(node.X) || !std::isfinite(node.Y))
        return Refusal(IterationName(a) +
                       ": the radius curve holds a value that is not a "
                       "finite number.");
    }
    for (int i = 1; i <= it.BranchSpecCount(); ++i) {
      const BranchSpec& b = it.BranchSpecs[i];
      const double values[] = {b.Radius,    b.StartPosMin, b.StartPosMax, b.StartVar,  b.Length,
                               b.LAngleMin, b.RAngleMin,   b.NAngleMin,   b.LAngleMax, b.RAngleMax,
                               b.NAngleMax, b.SizeVar,     b.VerticalPull};
      const bool finite = std::all_of(std::begin(values), std::end(values),
                                      [](double v) { return std::isfinite(v); });
      if (!finite || !Finite(b.RadiusModifier) || !Finite(b.LengthModifier))
        return Refusal(SpecName(a, i) + ": a value is not a finite number.");
    }
  }
  return {};
}

double CountBranches(const Tree& tree) {
  const int n = tree.IterationCount;
  std::vector<double> count(static_cast<std::size_t>(n) + 1, 0.0);
  // Runs from the last iteration down, so each child iteration's count is ready before any parent
  // reads it.
  for (int a = n; a >= 1; --a) {
    const Iteration& it = tree.Iterations[a];
    double total = 0;
    for (int i = 1; i <= it.BranchSpecCount(); ++i) {
      const BranchSpec& b = it.BranchSpecs[i];
      // Spec 1 always counts at least one copy; the others may count none.
      const int dupes = i == 1 ? std::max<int>(1, b.Dupes) : std::max<int>(0, b.Dupes);
      // A spec is stored itself when it is the continuation, has no children or is in the last
      // iteration; it adds its child's whole count only before the last. Example: with n = 2, a
      // spec of iteration 1 with Dupes 3 and children adds 3 * count[2] and is not stored itself.
      const bool stored = i == 1 || !b.HasChildren || a >= n;
      const bool grows = a < n && b.HasChildren;
      // A SkipIterations that would pass the last iteration lands on it instead.
      const int child = std::min(a + std::max<int>(1, b.SkipIterations), n);
      double each = stored ? 1 : 0;
      if (grows) each += count[static_cast<std::size_t>(child)];
      total += dupes * each;
    }
    // Keeps the level at 1e16 at most.
    count[static_cast<std::size_t>(a)] = std::min(total, CountCeiling * 10);
  }
  // With no iterations the count is 0.
  return n >= 1 ? count[1] : 0;
}

std::int64_t MaxSkeletonBranches() {
  // Every branch holds its record and at least its two end nodes.
  const std::uint64_t perBranch = sizeof(SkelBranch) + 2 * sizeof(SkelNode);
  return static_cast<std::int64_t>(
      std::min<std::uint64_t>(SkeletonMemoryLimit() / perBranch, MaxGeneratedCount));
}

std::string FormatCount(double count) {
  // Example: a count of 2e15 prints as "more than 1000000000000000".
  if (count > CountCeiling) return "more than " + FormatFixed(CountCeiling, 0);
  return FormatFixed(count, 0);
}

}  // namespace grove
