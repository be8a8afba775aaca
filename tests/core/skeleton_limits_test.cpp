/*
 * Checks that skeleton generation either grows a finite skeleton or refuses with one warning,
 * leaving the parameters unchanged and no branches or leaves. The refusals cover hand-edited
 * parameter sets, trees too large for the branch, node or iteration limits, and a memory budget.
 * Every test starts from the default template with a fixed seed, so branch counts such as 121
 * repeat exactly. SkeletonIsFinite checks what was grown, and SameParameters checks what a refusal
 * must keep. SetGeneratedMemoryLimit changes a process-wide budget, so the budget test sets it
 * back to 0 before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "generation/generation_limits.h"
#include "generation/skeleton.h"
#include "model/iteration_edits.h"
#include "model/templates.h"
#include "support/recording_ui.h"

namespace grove {
namespace {

// Seed 99 fixes every random draw. With it the unedited template grows exactly 121 branches, the
// figure most table rows expect.
Tree SeededDefaultTree() {
  Tree t;
  BuildDefaultTree(t);
  t.TreeSeed = 99;
  return t;
}

// ResetRadii runs after the removals, as it runs after AddIteration in the too-large test.
void KeepTwoIterations(Tree& t) {
  while (t.IterationCount > 2) RemoveIteration(t);
  ResetRadii(t);
}

// An empty Branches passes the loop, so a refused run still passes if its extents are finite.
// Refused cases rely on this.
bool SkeletonIsFinite(const Tree& t) {
  auto ok = [](const Vector3& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
  };
  for (const SkelBranch& b : t.Branches) {
    // A branch with fewer than two nodes has no segment, so it counts as a failure just like a
    // non-finite value.
    if (!ok(b.Start) || !ok(b.End) || !std::isfinite(b.Radius) || b.NodeCount() < 2) return false;
    for (const SkelNode& n : b.Nodes)
      if (!ok(n.Position) || !std::isfinite(n.Radius) || !std::isfinite(n.ArcLength) ||
          !std::isfinite(n.T))
        return false;
  }
  // The extents are checked even when no branch was grown, so a refusal must not leave NaN bounds
  // behind.
  return std::isfinite(t.MaxY) && std::isfinite(t.MinX) && std::isfinite(t.MaxX) &&
         std::isfinite(t.MinZ) && std::isfinite(t.MaxZ);
}

// These values can only come from a hand-edited file. Each one is written into a single field to
// trigger one particular refusal.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The parameter set with every NaN replaced by one marker value, so that two sets compare
// equal exactly when they hold the same numbers and NaN in the same places.
Tree MarkedNaN(Tree t) {
  // NaN never equals itself, so a set holding NaN would never compare equal to its own copy
  // without this mark.
  auto mark = [](double& x) {
    if (std::isnan(x)) x = -123456.789;
  };
  auto markCurve = [&](ModifierCurve& c) {
    for (double& v : c.Values) mark(v);
  };
  // Only the double fields listed here are marked. A NaN in any other field would make
  // SameParameters report a change.
  for (Iteration& it : t.Iterations) {
    for (double* x : {&it.FractalAmount, &it.FractalLimit, &it.FractalVertDir, &it.FractalBalance,
                      &it.LeafStartPos, &it.LeafTilt, &it.LeafTiltVar, &it.LeafDroop,
                      &it.LeafDroopVar, &it.LeafDirection, &it.LeafDirectionVar, &it.LeafScale,
                      &it.LeafScaleVar, &it.LeafCurvature}) {
      mark(*x);
    }
    for (LeafNode& n : it.LeafNodes) {
      mark(n.X);
      mark(n.Y);
      mark(n.Z);
    }
    for (RadiusNode& n : it.RadiusNodes) {
      mark(n.X);
      mark(n.Y);
    }
    for (BranchSpec& s : it.BranchSpecs) {
      for (double* x : {&s.Radius, &s.StartPosMin, &s.StartPosMax, &s.StartVar, &s.Length,
                        &s.LAngleMin, &s.RAngleMin, &s.NAngleMin, &s.LAngleMax, &s.RAngleMax,
                        &s.NAngleMax, &s.SizeVar, &s.VerticalPull}) {
        mark(*x);
      }
      markCurve(s.RadiusModifier);
      markCurve(s.LengthModifier);
    }
  }
  for (double* x : {&t.TreeHeight, &t.TreeBaseRadius, &t.TreeTipRadius, &t.FluteAmount,
                    &t.FlutePower, &t.FluteStart, &t.GrowthBelowGround, &t.MeshDeviation}) {
    mark(*x);
  }
  for (double& x : t.PruningNodes) mark(x);
  return t;
}

// This compares marked copies field by field. TreeSeed and the generated output (Branches, MaxY,
// the extents) are left out, so only the parameters are required to survive a refusal.
bool SameParameters(const Tree& a, const Tree& b) {
  const Tree x = MarkedNaN(a), y = MarkedNaN(b);
  return x.Iterations == y.Iterations && x.IterationCount == y.IterationCount &&
         x.TreeHeight == y.TreeHeight && x.TreeBaseRadius == y.TreeBaseRadius &&
         x.TreeTipRadius == y.TreeTipRadius && x.FluteType == y.FluteType &&
         x.FluteAmount == y.FluteAmount && x.FluteCount == y.FluteCount &&
         x.FlutePower == y.FlutePower && x.FluteStart == y.FluteStart &&
         x.GrowthBelowGround == y.GrowthBelowGround && x.MeshDeviation == y.MeshDeviation &&
         x.PruningOn == y.PruningOn && x.PruningNodes == y.PruningNodes &&
         x.Variations == y.Variations;
}

// Describes one table row: an edit applied to the seeded default tree, and the result that edit
// must produce.
struct Case {
  const char* name;
  std::function<void(Tree&)> edit;
  bool grows;
  int branches;              // expected BranchCount when it grows; -1: any
  const char* messageStart;  // the refusal's log line when it does not
};

// Parameter sets only a hand-edited tree file can hold: each either grows a finite skeleton
// or is refused with a message, the parameters as they were and nothing generated.
TEST(SkeletonLimits, HandEditedParameterSets) {
  // Rows that grow come first and refusals follow. The messages are prefixes, so a row can stop
  // before the variable part of the text.
  const Case cases[] = {
      {"continuation with no copies grows one",
       [](Tree& t) { t.Iterations[1].BranchSpecs[1].Dupes = 0; }, true, 121, ""},
      {"negative continuation copies grow one",
       [](Tree& t) {
         t.Iterations[2].BranchSpecs[1].Dupes = -4;
         t.Iterations[2].CopySegment = false;
       },
       true, 121, ""},
      {"side branch with no copies grows none",
       [](Tree& t) {
         t.Iterations[4].BranchSpecs[3].Dupes = 0;
         t.Iterations[4].CopySegment = false;
       },
       true, 121 - 27, ""},  // 27 forks of iteration 4 fewer
      {"SkipIterations 0 counts as 1",
       [](Tree& t) {
         for (auto& s : t.Iterations[1].BranchSpecs) s.SkipIterations = 0;
       },
       true, 121, ""},
      {"negative SkipIterations counts as 1",
       [](Tree& t) {
         for (auto& s : t.Iterations[1].BranchSpecs) s.SkipIterations = -7;
       },
       true, 121, ""},
      {"SkipIterations past the tip stops at the tip",
       [](Tree& t) {
         // The count of 1 + 3 equals the single-iteration row's 4, so no branch of a later
         // iteration is grown.
         for (auto& s : t.Iterations[1].BranchSpecs) s.SkipIterations = 30000;
       },
       true, 1 + 3, ""},
      {"trunk whose last segment starts below ground",
       [](Tree& t) {
         t.GrowthBelowGround = 0.3;
         t.Iterations[1].BranchSpecs[1].Length = 0.01;
         t.Iterations[1].FractalLimit = 0.04;
       },
       true, 121, ""},
      {"radius curve nodes at the same X",
       [](Tree& t) {
         t.Iterations[1].RadiusNodes = {{0, 1}, {0, 0.9}, {1, 0.9}, {1, 0.8}};
         t.Iterations[3].RadiusNodes = {{0.5, 0.6}, {0.5, 0.4}};
       },
       true, 121, ""},
      {"radius curve missing", [](Tree& t) { t.Iterations[2].RadiusNodes.clear(); }, true, 121, ""},
      {"negative StartVar with dupes",
       [](Tree& t) {
         t.Iterations[1].BranchSpecs[2].Dupes = 2;
         t.Iterations[1].BranchSpecs[2].StartVar = -1;
       },
       true, -1, ""},
      {"zero FractalLimit stays bounded",
       [](Tree& t) {
         // The tree is cut to two iterations so that a zero or negative limit, if it were not
         // bounded, would recurse on only a small tree.
         KeepTwoIterations(t);
         t.Iterations[1].FractalLimit = 0;
         t.Iterations[2].FractalLimit = -1;
       },
       true, 4, ""},
      {"huge FractalSmoothing stays bounded",
       [](Tree& t) {
         KeepTwoIterations(t);
         t.Iterations[1].FractalSmoothing = 30000;
         t.Iterations[2].CopyFractal = false;
       },
       true, 4, ""},
      {"side branches of zero length",
       [](Tree& t) {
         for (auto& s : t.Iterations[1].BranchSpecs) s.Length = 0;
         t.Iterations[1].BranchSpecs[1].Length = 0.3;
       },
       true, 121, ""},
      {"VerticalPull outside -1..1",
       [](Tree& t) { t.Iterations[2].BranchSpecs[2].VerticalPull = 5; }, true, 121, ""},
      {"modifier curve without values",
       [](Tree& t) { t.Iterations[1].BranchSpecs[2].LengthModifier = ModifierCurve{}; }, true, 121,
       ""},
      {"seed not a number", [](Tree& t) { t.TreeSeed = std::nanf(""); }, true, 121, ""},
      {"short pruning envelope",
       [](Tree& t) {
         t.PruningOn = true;
         // Only four envelope entries are given. Pruning must use what is there rather than read
         // past the end.
         t.PruningNodes.assign(4, 0.3);
       },
       true, 121, ""},
      {"a single iteration", [](Tree& t) { t.IterationCount = 1; }, true, 4, ""},
      {"no iterations", [](Tree& t) { t.IterationCount = 0; }, false, 0,
       "Cannot create skeleton: the tree has no iterations"},
      {"negative iteration count", [](Tree& t) { t.IterationCount = -3; }, false, 0,
       "Cannot create skeleton: the tree has no iterations"},
      {"more iterations counted than held", [](Tree& t) { t.IterationCount = 21; }, false, 0,
       "Cannot create skeleton: IterationCount is 21 but only 20 iterations are defined."},
      {"iteration without branch definitions",
       [](Tree& t) {
         t.Iterations[3].BranchSpecs.clear();
         t.Iterations[3].CopySegment = false;
       },
       false, 0, "Cannot create skeleton: iteration 3 has no branch definitions."},
      {"length not a number",
       [](Tree& t) {
         t.Iterations[2].BranchSpecs[3].Length = NaN;
         t.Iterations[2].CopySegment = false;
       },
       false, 0, "Cannot create skeleton: iteration 2, branch 02: a value is not a finite"},
      {"infinite fractal amount", [](Tree& t) { t.Iterations[1].FractalAmount = Inf; }, false, 0,
       "Cannot create skeleton: iteration 1: a fractal setting"},
      {"radius curve not a number", [](Tree& t) { t.Iterations[4].RadiusNodes[1].Y = NaN; }, false,
       0, "Cannot create skeleton: iteration 4: the radius curve"},
      {"modifier value infinite",
       [](Tree& t) { t.Iterations[1].BranchSpecs[1].RadiusModifier.Values[0] = -Inf; }, false, 0,
       "Cannot create skeleton: iteration 1, continuation branch: a value"},
      {"tree height 0", [](Tree& t) { t.TreeHeight = 0; }, false, 0,
       "Cannot create skeleton: TreeHeight must be a number above 0."},
      {"tree height not a number", [](Tree& t) { t.TreeHeight = NaN; }, false, 0,
       "Cannot create skeleton: TreeHeight"},
      {"base radius infinite", [](Tree& t) { t.TreeBaseRadius = Inf; }, false, 0,
       "Cannot create skeleton: the trunk's radii"},
      {"pruning envelope not a number",
       [](Tree& t) {
         t.PruningOn = true;
         t.PruningNodes[3] = NaN;
       },
       false, 0, "Cannot create skeleton: the pruning envelope"},
      {"lengths overflowing",
       [](Tree& t) {
         // 1e200 squared already exceeds the largest double (about 1.8e308), so sizes chained
         // through five iterations overflow. The fractal is zeroed so that it cannot be the cause
         // of the refusal.
         for (int a = 1; a <= 5; ++a) t.Iterations[a].BranchSpecs[1].Length = 1e200;
         t.Iterations[1].FractalAmount = 0;
         for (int a = 2; a <= 5; ++a) t.Iterations[a].CopyFractal = false;
         for (int a = 2; a <= 5; ++a) t.Iterations[a].FractalAmount = 0;
       },
       false, 0, "Cannot create skeleton: the parameters give sizes too large to compute."},
      {"trunk growing downward",
       [](Tree& t) {
         t.Iterations[1].BranchSpecs[1].SizeVar = 100;  // size factor below 0
         t.Iterations[1].BranchSpecs[1].HasChildren = false;
         for (int i = 2; i <= 4; ++i) t.Iterations[1].BranchSpecs[i].HasChildren = false;
         for (int i = 2; i <= 4; ++i) t.Iterations[1].BranchSpecs[i].LAngleMin = 180;
         for (int i = 2; i <= 4; ++i) t.Iterations[1].BranchSpecs[i].LAngleMax = 180;
         t.TreeSeed = 1;  // most of the size draws are below 0.49: every branch ends below 0
       },
       false, 0,
       "Cannot create skeleton: no branch ends above the ground, so the tree has no height."},
  };
  // Each case starts from a fresh tree. The copy is taken after the edit, so only CreateSkeleton
  // itself can make SameParameters fail.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t = SeededDefaultTree();
    c.edit(t);
    Tree before = t;
    test::RecordingUi ui;
    const bool grown = CreateSkeleton(t, ui);
    ASSERT_EQ(grown, c.grows);
    EXPECT_TRUE(SkeletonIsFinite(t));
    // The progress display must end hidden on both paths, including an early refusal.
    EXPECT_FALSE(ui.progress.back().visible);
    if (grown) {
      if (c.branches >= 0) {
        EXPECT_EQ(t.BranchCount(), c.branches);
      }
      EXPECT_GT(t.MaxY, 0);
      // rfind(prefix, 0) == 0 is a prefix test: the last log line of a successful run starts with
      // the totals.
      EXPECT_EQ(ui.lines.back().rfind("Totals: ", 0), 0u);
      // MaxNodesPerBranch + 1 is the largest node count a grown branch may hold.
      for (const SkelBranch& b : t.Branches) EXPECT_LE(b.NodeCount(), MaxNodesPerBranch + 1);
    } else {
      EXPECT_EQ(t.BranchCount(), 0);
      EXPECT_EQ(t.LeafCount(), 0);
      EXPECT_TRUE(SameParameters(t, before)) << "parameters changed";
      ASSERT_FALSE(ui.lines.empty());
      EXPECT_EQ(ui.lines.back().rfind(c.messageStart, 0), 0u) << ui.lines.back();
      // A refusal raises exactly one warning, and its text is the same as the last log line.
      ASSERT_EQ(ui.warnings.size(), 1u);
      EXPECT_EQ(ui.warnings[0], ui.lines.back());
    }
  }
}

// Twenty iterations with 4 dupes and children on every spec pass the 1e15-branch threshold, so the
// tree is refused before anything is grown.
TEST(SkeletonLimits, TreeTooLargeIsRefusedBeforeGrowing) {
  Tree t = SeededDefaultTree();
  while (t.IterationCount < 20) AddIteration(t);
  ResetRadii(t);
  for (int a = 1; a < 20; ++a) {
    t.Iterations[a].CopySegment = false;
    for (BranchSpec& s : t.Iterations[a].BranchSpecs) {
      s.Dupes = 4;
      s.HasChildren = true;
    }
  }
  // An old skeleton goes; the parameters stay as they were.
  test::RecordingUi ui;
  Tree small = SeededDefaultTree();
  ASSERT_TRUE(CreateSkeleton(small, ui));
  t.Branches = small.Branches;
  const Tree before = t;
  ui.lines.clear();
  EXPECT_FALSE(CreateSkeleton(t, ui));
  EXPECT_EQ(t.BranchCount(), 0);
  EXPECT_TRUE(t.Iterations == before.Iterations);
  ASSERT_EQ(ui.lines.size(), 2u);
  const std::string& line = ui.lines[1];
  EXPECT_EQ(line.rfind("Tree too large: more than 1000000000000000 branches, the limit on this "
                       "computer is ",
                       0),
            0u)
      << line;
  ASSERT_EQ(ui.warnings.size(), 1u);
  EXPECT_EQ(ui.warnings[0], line);
  EXPECT_FALSE(ui.progress.back().visible);
}

TEST(SkeletonLimits, ExactBranchCountAgainstTheMemoryBudget) {
  // The branch count is known exactly before growing: a budget one branch short refuses
  // at once, one that holds the branches but not their nodes refuses while growing.
  Tree t = SeededDefaultTree();
  for (int a = 1; a <= 4; ++a) t.Iterations[a].FractalAmount = 0;
  test::RecordingUi ui;
  // This is the smallest cost of one branch: the branch record plus its two end nodes.
  const std::uint64_t perBranch = sizeof(SkelBranch) + 2 * sizeof(SkelNode);
  // The budget is multiplied by 8 so that the reported limit comes out as exactly 120 branches,
  // one short of the 121 that are known in advance.
  SetGeneratedMemoryLimit(8 * perBranch * 120);
  EXPECT_FALSE(CreateSkeleton(t, ui));
  EXPECT_EQ(ui.lines.back(),
            "Tree too large: 121 branches, the limit on this computer is 120 branches.");
  // Room for the branches but not for their nodes: refused while growing.
  SetGeneratedMemoryLimit(8 * perBranch * 121);
  EXPECT_FALSE(CreateSkeleton(t, ui));
  EXPECT_EQ(ui.lines.back().rfind("Tree too large: more than ", 0), 0u) << ui.lines.back();
  EXPECT_NE(ui.lines.back().find(" skeleton nodes after "), std::string::npos);
  EXPECT_EQ(t.BranchCount(), 0);
  // One hundred extra nodes of room is enough for the nodes that iteration 5's fractal adds, so
  // this run grows.
  SetGeneratedMemoryLimit(8 * (perBranch * 121 + 100 * sizeof(SkelNode)));
  EXPECT_TRUE(CreateSkeleton(t, ui));
  // A limit of 0 restores the default of half the physical memory, so later tests run against the
  // normal budget.
  SetGeneratedMemoryLimit(0);
  EXPECT_EQ(GeneratedMemoryLimit(), PhysicalMemoryBytes() / 2);
}

TEST(SkeletonLimits, TooManyIterationsAreRefused) {
  Tree t = SeededDefaultTree();
  t.Iterations.resize(MaxIterationCount + 1);
  for (int a = 6; a <= t.Iterations.size(); ++a) t.Iterations[a] = t.Iterations[5];
  t.IterationCount = MaxIterationCount + 1;
  test::RecordingUi ui;
  EXPECT_FALSE(CreateSkeleton(t, ui));
  // MaxIterationCount is 1000 here, as the message shows. The count is refused before the
  // iterations themselves are read.
  EXPECT_EQ(ui.lines.back(), "Tree too large: 1001 iterations, the limit is 1000.");
  // The deepest chain allowed grows without trouble.
  t.IterationCount = MaxIterationCount;
  // With one continuation spec that has children, each iteration adds a single branch, giving one
  // chain of 1000 branches.
  for (int a = 1; a < MaxIterationCount; ++a) {
    t.Iterations[a].BranchSpecs.resize(1);
    t.Iterations[a].BranchSpecs[1].HasChildren = true;
    t.Iterations[a].BranchSpecs[1].Length = 1;
    t.Iterations[a].CopySegment = false;
  }
  EXPECT_TRUE(CreateSkeleton(t, ui));
  EXPECT_EQ(t.BranchCount(), MaxIterationCount);
}

}  // namespace
}  // namespace grove
