// The pinned output of the three generation stages. Each parameter set below is grown,
// skinned and given leaves; every stored number of the generated model (skeleton nodes, ring
// vertices with normals and UVs, leaf frames, sizes and meshes, totals and extents) is hashed
// bit for bit in a fixed order, one hash per stage.
//
// The pinned table is the one place that says "this output is correct": it was pinned after
// the stages agreed with an implementation written independently from the description of
// the stages, on parameter sets like these. A change to it needs a reason in the commit.
// When the output changes on purpose, the failure message names the sets that changed and
// prints the whole table in its new form, ready to be pasted over PinnedFingerprints.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "generation/leaves.h"
#include "generation/skeleton.h"
#include "generation/skin.h"
#include "model/templates.h"
#include "support/recording_ui.h"

namespace grove {
namespace {

// FNV-1a over the exact bits of every value, so that a change in the last bit shows.
class Hash {
 public:
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      value_ ^= p[i];
      value_ *= 0x100000001b3ULL;
    }
  }
  void Add(double x) { Bytes(&x, sizeof x); }
  void Add(float x) { Bytes(&x, sizeof x); }
  void Add(std::int64_t x) { Bytes(&x, sizeof x); }
  void Add(const Vector3& v) {
    Add(v.X);
    Add(v.Y);
    Add(v.Z);
  }
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

struct Fingerprint {
  std::string name;
  int branches = 0;
  long long branchVertices = 0;
  int leaves = 0;
  std::uint64_t skeleton = 0, skin = 0, leafHash = 0;
  bool operator==(const Fingerprint&) const = default;
};

Fingerprint FingerprintOf(const std::string& name, const Tree& tree) {
  Fingerprint f;
  f.name = name;
  f.branches = tree.BranchCount();
  f.leaves = tree.LeafCount();
  Hash skeleton, skin, leaves;
  for (const SkelBranch& b : tree.Branches) {
    skeleton.Add(b.Start);
    skeleton.Add(b.End);
    skeleton.Add(b.Radius);
    skeleton.Add(std::int64_t{b.IterationIndex});
    skeleton.Add(std::int64_t{b.SpecIndex});
    skeleton.Add(std::int64_t{b.NodeCount()});
    for (const SkelNode& n : b.Nodes) {
      skeleton.Add(n.Position);
      skeleton.Add(n.Radius);
      skeleton.Add(n.ArcLength);
      skeleton.Add(n.T);
    }
    skin.Add(std::int64_t{b.Sides});
    skin.Add(std::int64_t{b.RingCount});
    skin.Add(static_cast<std::int64_t>(b.Vertices.size()));
    f.branchVertices += static_cast<long long>(b.Vertices.size());
    for (const MeshVertex& v : b.Vertices) {
      skin.Add(v.Position);
      skin.Add(v.Normal);
      skin.Add(v.U);
      skin.Add(v.V);
    }
  }
  for (const double extent : {tree.MaxY, tree.MinX, tree.MaxX, tree.MinZ, tree.MaxZ}) {
    skeleton.Add(extent);
  }
  for (int a = 1; a <= tree.IterationCount; ++a) {
    const Iteration& it = tree.It(a);
    skeleton.Add(std::int64_t{it.BranchTotal});
    skeleton.Add(std::int64_t{it.SegmentTotal});
    skin.Add(std::int64_t{it.VertexTotal});
    skin.Add(std::int64_t{it.PolygonTotal});
    leaves.Add(std::int64_t{it.LeafTotal});
    leaves.Add(std::int64_t{it.LeafVertexTotal});
    leaves.Add(std::int64_t{it.LeafFaceTotal});
  }
  for (const Leaf& leaf : tree.Leaves) {
    leaves.Add(leaf.Position);
    leaves.Add(leaf.LengthAxis);
    leaves.Add(leaf.FaceAxis);
    leaves.Add(leaf.WidthAxis);
    leaves.Add(leaf.Size);
    leaves.Add(std::int64_t{leaf.IterationIndex});
    leaves.Add(std::int64_t{leaf.LastVertex});
    for (const MeshVertex& v : leaf.Vertices) {
      leaves.Add(v.Position);
      leaves.Add(v.Normal);
      leaves.Add(v.U);
      leaves.Add(v.V);
      leaves.Add(std::int64_t{v.OutlineIndex});
    }
  }
  f.skeleton = skeleton.Value();
  f.skin = skin.Value();
  f.leafHash = leaves.Value();
  return f;
}

// One line of the pinned table, exactly as it is written below.
std::string TableLine(const Fingerprint& f) {
  char buffer[512];
  std::snprintf(
      buffer, sizeof buffer,
      "    {\"%s\", %d, %lld, %d, 0x%016" PRIx64 "ULL, 0x%016" PRIx64 "ULL, 0x%016" PRIx64 "ULL},",
      f.name.c_str(), f.branches, f.branchVertices, f.leaves, f.skeleton, f.skin, f.leafHash);
  return buffer;
}

struct ParameterSet {
  const char* name;
  std::function<void(Tree&)> edit;  // applied to the default tree
};

// Spreads and draws of all three stages: every flute type, ring jitter, size and start
// variances, dupes, vertical pull both ways, skipped iterations, fractal settings and
// smoothing, custom curves, pruning, and side, offset, tip, tilted and drooped leaves with
// every spread.
const ParameterSet Sets[] = {
    {"default tree", [](Tree& t) { t.TreeSeed = 1; }},
    {"SIN^2 flutes, jitter, growth below ground",
     [](Tree& t) {
       t.TreeSeed = 2;
       t.FluteType = 2;
       t.FluteCount = 6;
       t.FluteAmount = 0.7;
       t.FlutePower = 1.5;
       t.FluteStart = 0.3;
       t.GrowthBelowGround = 0.05;
       t.MeshDeviation = 0.15;
     }},
    {"ABS(SIN) flutes, size and start variances",
     [](Tree& t) {
       t.TreeSeed = 3;
       t.FluteType = 3;
       t.FluteCount = 5;
       t.MeshDeviation = 0.1;
       auto& specs = t.It(1).BranchSpecs;
       specs[1].SizeVar = 0.3;
       for (int i = 2; i <= 4; ++i) {
         specs[i].SizeVar = 0.5;
         specs[i].StartPosMin = 0.4;
         specs[i].StartPosMax = 0.9;
       }
     }},
    {"ABS(SIN)^0.5 flutes, dupes spread along the parent",
     [](Tree& t) {
       t.TreeSeed = 4;
       t.FluteType = 4;
       t.FluteCount = 8;
       t.MeshDeviation = 0.05;
       BranchSpec& spec = t.It(1).BranchSpecs[2];
       spec.Dupes = 3;
       spec.StartVar = 0.6;
       spec.StartPosMin = 0.2;
       spec.StartPosMax = 0.8;
       t.It(1).BranchSpecs[3].Dupes = 2;
       t.It(2).CopySegment = false;  // the dupes only on the trunk
     }},
    {"ABS(SIN)^0.2 flutes, vertical pull up and down, wide angles",
     [](Tree& t) {
       t.TreeSeed = 5;
       t.FluteType = 5;
       t.FluteCount = 3;
       t.FluteAmount = 1.5;
       t.MeshDeviation = 0.25;
       auto& specs = t.It(1).BranchSpecs;
       specs[2].VerticalPull = 0.6;
       specs[3].VerticalPull = -0.5;
       specs[4].LAngleMin = 10;
       specs[4].LAngleMax = 80;
       specs[4].RAngleMin = -170;
       specs[4].RAngleMax = 170;
       specs[4].NAngleMin = 0;
       specs[4].NAngleMax = 180;
     }},
    {"ABS(SIN)^0.1 modified flutes, skipped iterations",
     [](Tree& t) {
       t.TreeSeed = 6;
       t.FluteType = 6;
       t.FluteCount = 7;
       t.MeshDeviation = 0.12;
       t.It(1).BranchSpecs[2].SkipIterations = 2;
     }},
    {"round trunk, strong fractal and smoothing",
     [](Tree& t) {
       t.TreeSeed = 7;
       t.FluteType = 0;
       t.MeshDeviation = 0.3;
       Iteration& it = t.It(1);
       it.FractalAmount = 0.9;
       it.FractalLimit = 0.05;
       it.FractalVertDir = 0.2;
       it.FractalBalance = 0.3;
       it.FractalSmoothing = 2;
     }},
    {"custom length and radius curves, tree height 18 m",
     [](Tree& t) {
       t.TreeSeed = 8;
       t.TreeHeight = 18;
       t.TreeBaseRadius = 0.8;
       t.TreeTipRadius = 0.05;
       t.MeshDeviation = 0.1;
       for (int i = 1; i <= 4; ++i) {
         BranchSpec& s = t.It(1).BranchSpecs[i];
         s.LengthModifier.Values = {0.3, -1, -1, -1, 1, -1, -1, -1, -1, -1, 0.6};
         s.RadiusModifier.Values = {1, -1, -1, -1, -1, -1, 0.4, -1, -1, -1, 0.2};
         if (i >= 2) s.StartPosMin = 0.3;  // side branches start all along the parent
       }
       t.It(2).RadiusNodes = {{0, 1}, {0.3, 0.7}, {1, 0.2}};
     }},
    {"pruning envelope",
     [](Tree& t) {
       t.TreeSeed = 9;
       t.PruningOn = true;
       t.MeshDeviation = 0.05;
       for (int i = 2; i <= 4; ++i) t.It(1).BranchSpecs[i].Length = 1.3;
       t.It(3).UsePruning = false;
     }},
    {"side and tip leaves with every spread",
     [](Tree& t) {
       t.TreeSeed = 10;
       t.MeshDeviation = 0.1;
       t.It(1).LeafScaleVar = 0.4;
       t.It(1).LeafCurvature = 0.3;
       Iteration& it = t.It(4);
       it.CopyLeafDistribution = false;
       it.LeafSideCount = 20;
       it.LeafTipCount = 3;
       it.LeafStartPos = 0.2;
       it.LeafDirection = 35;
       it.LeafDirectionVar = 0.6;
       it.LeafTilt = 0.8;
       it.LeafTiltVar = 0.5;
       it.LeafDroop = 4;
       it.LeafDroopVar = 0.7;
     }},
    {"offset side leaves drooping downward, tree height 20 m",
     [](Tree& t) {
       t.TreeSeed = 11;
       t.TreeHeight = 20;
       Iteration& it = t.It(3);
       it.CopyLeafDistribution = false;
       it.LeafSideCount = 15;
       it.LeafSideOffset = true;
       it.LeafStartPos = 0.4;
       it.LeafTipCount = 0;
       it.LeafDirection = -20;
       it.LeafDirectionVar = 0.3;
       it.LeafTilt = 1.5;
       it.LeafTiltVar = 0.9;
       it.LeafDroop = -5;
       it.LeafDroopVar = 0.4;
       t.It(4).CopyLeafDistribution = false;  // iteration 4 without leaves
     }},
    {"tip fans with direction spread, tree height 6 m",
     [](Tree& t) {
       t.TreeSeed = 12;
       t.TreeHeight = 6;
       t.GrowthBelowGround = 0.1;
       t.MeshDeviation = 0.2;
       t.It(1).LeafScaleVar = 1;
       Iteration& it = t.It(5);
       it.LeafTipCount = 5;
       it.LeafDirection = -40;
       it.LeafDirectionVar = 1;
       it.LeafTilt = 0.5;
     }},
    {"side leaves without tip leaves on two iterations",
     [](Tree& t) {
       t.TreeSeed = 13;
       t.MeshDeviation = 0.2;
       Iteration& it = t.It(3);
       it.CopyLeafDistribution = false;
       it.LeafSideCount = 10;
       it.LeafTipCount = 0;
       it.LeafStartPos = 0;
       it.LeafDirectionVar = 0.2;
       it.LeafDroop = 2;
       it.LeafTilt = 0.3;
       t.It(4).LeafDroop = 2;  // iteration 4 copies the rest of the distribution
     }},
};

// The generated model of every set above. Name, branches, branch vertices, leaves, then the
// hashes of the skeleton (nodes, extents, branch and segment totals), the skin (rings,
// vertex and polygon totals) and the leaves (frames, sizes, meshes, leaf totals).
// clang-format off
const Fingerprint PinnedFingerprints[] = {
    {"default tree", 121, 6116, 162, 0x09a3959d8050e6efULL, 0x0d8530687b498798ULL, 0x605cbc7f1225b479ULL},
    {"SIN^2 flutes, jitter, growth below ground", 121, 6338, 162, 0xcb0e8c13eb454b8bULL, 0x940a343bc74b17bcULL, 0x7d6ad25c931647a1ULL},
    {"ABS(SIN) flutes, size and start variances", 121, 8928, 162, 0xe2f3ec1efa23945bULL, 0x8a31a8fb09f6c4b7ULL, 0x370d653b9f71852dULL},
    {"ABS(SIN)^0.5 flutes, dupes spread along the parent", 241, 12368, 324, 0xc8a41af5f26d4660ULL, 0x8631e826c535a2f0ULL, 0xc8b14db51845ce6fULL},
    {"ABS(SIN)^0.2 flutes, vertical pull up and down, wide angles", 121, 6190, 162, 0x045a9c7c4567df62ULL, 0x19a20f67499d06dcULL, 0x9ea4e790720a3992ULL},
    {"ABS(SIN)^0.1 modified flutes, skipped iterations", 61, 3942, 82, 0xfb7d7e5f0dee7640ULL, 0x68628a1db59a7374ULL, 0x8177631210145d4dULL},
    {"round trunk, strong fractal and smoothing", 121, 21012, 162, 0x5ec858927c7cda12ULL, 0x72278677e781f0a3ULL, 0x8940bc5b5b6f1687ULL},
    {"custom length and radius curves, tree height 18 m", 121, 3413, 162, 0x3f847ec320d86308ULL, 0xb4b66f46227eb423ULL, 0x289e643f2ab11ce6ULL},
    {"pruning envelope", 121, 6656, 162, 0x7fb28b7ca8788546ULL, 0xb135d022e848d440ULL, 0xb725bf02e80d9793ULL},
    {"side and tip leaves with every spread", 121, 6116, 351, 0x8307bc4efa93de94ULL, 0xe386a2dd5061f585ULL, 0xe60e134813b213a6ULL},
    {"offset side leaves drooping downward, tree height 20 m", 121, 6190, 225, 0x1664452d02d295ceULL, 0x83bd8bda4118cd97ULL, 0x6c820cac90cd6d42ULL},
    {"tip fans with direction spread, tree height 6 m", 121, 6338, 405, 0xd2bb050a9690f323ULL, 0xbddbffc7a1882656ULL, 0xef9712f4c3c6dadaULL},
    {"side leaves without tip leaves on two iterations", 121, 6264, 324, 0x5946ffa5bc33319eULL, 0xfda741c6fd63cc6dULL, 0xd56a0eaeabde9e52ULL},
};
// clang-format on

TEST(ModelFingerprint, EveryParameterSetGivesItsPinnedModel) {
  std::vector<Fingerprint> now;
  for (const ParameterSet& set : Sets) {
    SCOPED_TRACE(set.name);
    Tree tree;
    BuildDefaultTree(tree);
    set.edit(tree);
    test::RecordingUi ui;
    ASSERT_TRUE(CreateSkeleton(tree, ui));
    SkinBranches(tree, ui);
    ASSERT_TRUE(TreeHasLeaves(tree));
    GenerateLeaves(tree, ui);
    BuildLeafMeshes(tree, ui);
    EXPECT_TRUE(ui.warnings.empty());
    now.push_back(FingerprintOf(set.name, tree));
  }

  std::string changed, table;
  for (const Fingerprint& f : now) {
    const Fingerprint* pinned = nullptr;
    for (const Fingerprint& p : PinnedFingerprints) {
      if (p.name == f.name) pinned = &p;
    }
    if (pinned == nullptr || !(*pinned == f)) changed += "  " + f.name + "\n";
    table += TableLine(f) + "\n";
  }
  EXPECT_EQ(std::size(PinnedFingerprints), now.size()) << "pinned sets without a parameter set";
  EXPECT_TRUE(changed.empty()) << "The generated model changed for:\n"
                               << changed
                               << "If the change is meant, replace PinnedFingerprints with the "
                                  "lines below and say why in the commit:\n"
                               << table;
}

}  // namespace
}  // namespace grove
