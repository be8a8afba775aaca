/*
 * Copies the parameters of a tree record apart from its generated model, and compares parameters
 * by dumping them to bytes. ParameterBits writes each field's raw bytes into a string, with every
 * string and vector preceded by its size. SameBits dumps two parts into two buffers and compares
 * the strings. CopyParameters starts from CopyTreeWideParameters and zeroes each iteration's
 * totals. RestoreParameters puts such a copy over a tree, and TakeGeneratedModel carries the
 * tree's branches, leaves, extents and totals across.
 */
#include "model/tree_parameters.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

namespace grove {
namespace {

// Every parameter as raw bytes, counts before contents, so that two dumps are equal exactly
// when the parameters are the same bit for bit. A field added to the records must be added
// here; the sizes below stop the build until it is (on 64-bit Linux, where the program is
// built).
#if defined(__linux__) && defined(__x86_64__) && defined(__GLIBCXX__)
static_assert(sizeof(Tree) == 328 && sizeof(Iteration) == 264 && sizeof(BranchSpec) == 184 &&
                  sizeof(Material) == 176 && sizeof(Variation) == 912 &&
                  sizeof(ModifierCurve) == 32,
              "a field of the tree record changed: add it to ParameterBits");
#endif
// Generated data and FilePath are never written, so they never decide a comparison; the order of
// the Put calls is the layout that both sides of a comparison share.
class ParameterBits {
 public:
  // Writes into `out`, emptied first (a buffer kept between comparisons, so that comparing
  // large parameter sets does not allocate again and again).
  explicit ParameterBits(std::string& out) : out_(out) { out_.clear(); }
  template <class T>
  requires std::is_arithmetic_v<T>
  void Put(T value) {
    // Raw bytes make the comparison bitwise: 0.0 and -0.0 differ, and a bool takes sizeof(bool)
    // bytes.
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out_.append(bytes, sizeof(T));
  }
  void Put(const std::string& text) {
    // The length goes first so that fields split differently cannot match: "ab" then "c" and "a"
    // then "bc" dump differently.
    Put(text.size());
    out_ += text;
  }
  void Put(const ModifierCurve& c) {
    // Counts precede every vector's contents here and below, so a shorter curve never matches a
    // longer one on a shared prefix.
    Put(c.Values.size());
    for (double v : c.Values) Put(v);
    Put(c.LastIndex);
  }
  void Put(const BranchSpec& s) {
    Put(s.Dupes);
    Put(s.Radius);
    Put(s.RadiusModifier);
    Put(s.RadiusInherit);
    Put(s.HasChildren);
    Put(s.SkipIterations);
    for (double v : {s.StartPosMin, s.StartPosMax, s.StartVar, s.Length}) Put(v);
    Put(s.LengthModifier);
    for (double v : {s.LAngleMin, s.RAngleMin, s.NAngleMin, s.LAngleMax, s.RAngleMax, s.NAngleMax,
                     s.SizeVar, s.VerticalPull}) {
      Put(v);
    }
  }
  void Put(const Iteration& it) {
    Put(it.BranchSpecs.size());
    for (const BranchSpec& s : it.BranchSpecs) Put(s);
    Put(it.BaseClass);
    Put(it.ChildClass);
    Put(it.FractalAmount);
    Put(it.FractalSmoothing);
    Put(it.FractalLimit);
    Put(it.FractalVertDir);
    Put(it.FractalBalance);
    Put(it.LeafSideCount);
    Put(it.LeafTipCount);
    Put(it.LeafSideOffset);
    for (double v : {it.LeafStartPos, it.LeafTilt, it.LeafTiltVar, it.LeafDroop, it.LeafDroopVar,
                     it.LeafDirection, it.LeafDirectionVar}) {
      Put(v);
    }
    Put(it.LeafNodes.size());
    for (const LeafNode& n : it.LeafNodes) {
      Put(n.X);
      Put(n.Y);
      Put(n.Z);
    }
    Put(it.LeafScale);
    Put(it.LeafScaleVar);
    Put(it.LeafCurvature);
    for (bool b :
         {it.CopySegment, it.CopyLeaf, it.CopyLeafDistribution, it.CopyFractal, it.ExportMesh,
          it.ExportNormals, it.ExportUV, it.CastShadows, it.VerdanixDXFile}) {
      Put(b);
    }
    Put(it.PreviewDetail);
    Put(it.MeshResolution);
    Put(it.RadiusNodes.size());
    for (const RadiusNode& n : it.RadiusNodes) {
      Put(n.X);
      Put(n.Y);
    }
    Put(it.UsePruning);
  }
  void Put(const Material& m) {
    for (double v : {m.Scaling, m.NormalAmount}) Put(v);
    Put(m.NormalStyle);
    for (double v : {m.Ambient, m.Diffuse, m.Shininess, m.Ambient2, m.Diffuse2, m.Shininess2}) {
      Put(v);
    }
    Put(m.HasUnderside);
    Put(m.DoubleIlluminate);
    Put(m.TextureFile);
    Put(m.PNGFile);
    Put(m.TextureMissing);
    Put(m.PNGMissing);
    Put(m.TextureLoaded);
    for (double v : m.PlainColour) Put(v);
  }
  void Put(const Variation& v) {
    Put(v.VariationName);
    for (const Material& m : v.Materials) Put(m);
  }
  void Put(const Tree& t) {
    Put(t.Iterations.size());
    for (const Iteration& it : t.Iterations) Put(it);
    Put(t.Variations.size());
    for (const Variation& v : t.Variations) Put(v);
    Put(t.PruningNodes.size());
    for (double v : t.PruningNodes) Put(v);
    PutTreeWide(t);
  }
  // The single values of the tree: everything but the iterations, the variations and the
  // pruning envelope.
  void PutTreeWide(const Tree& t) {
    Put(t.IterationCount);
    Put(t.TreeHeight);
    Put(t.TreeBaseRadius);
    Put(t.TreeTipRadius);
    Put(t.TreeSeed);
    Put(t.TreeName);
    Put(t.LastVariation);
    Put(t.PruningOn);
    Put(t.FluteType);
    Put(t.FluteAmount);
    Put(t.FluteCount);
    Put(t.FlutePower);
    Put(t.FluteStart);
    Put(t.GrowthBelowGround);
    Put(t.MeshDeviation);
  }

 private:
  std::string& out_;
};

// Whether two parts hold the same bits, compared through two buffers of this thread.
template <class Part, class Put>
bool SameBits(const Part& a, const Part& b, Put put) {
  // thread_local keeps each buffer's capacity between calls and keeps comparisons on different
  // threads apart; each ParameterBits clears its buffer when it is built.
  thread_local std::string first, second;
  ParameterBits x(first), y(second);
  put(x, a);
  put(y, b);
  return first == second;
}

template <class Part>
bool SameBits(const Part& a, const Part& b) {
  // Overload resolution picks the Put for Tree, Iteration or Variation.
  return SameBits(a, b, [](ParameterBits& bits, const Part& p) { bits.Put(p); });
}

}  // namespace

Tree CopyParameters(const Tree& tree) {
  // Starting from the tree-wide copy leaves the generated model at its defaults; the three
  // collections are then copied whole, stale slots included.
  Tree copy = CopyTreeWideParameters(tree);
  copy.Iterations = tree.Iterations;
  // Totals are generated, not parameters, so the copy starts them at 0.
  for (Iteration& it : copy.Iterations) ClearTotals(it);
  copy.Variations = tree.Variations;
  copy.PruningNodes = tree.PruningNodes;
  return copy;
}

void ClearTotals(Iteration& it) {
  it.BranchTotal = it.SegmentTotal = it.VertexTotal = it.PolygonTotal = 0;
  it.LeafTotal = it.LeafVertexTotal = it.LeafFaceTotal = 0;
}

Tree CopyTreeWideParameters(const Tree& tree) {
  Tree copy;
  copy.IterationCount = tree.IterationCount;
  copy.TreeHeight = tree.TreeHeight;
  copy.TreeBaseRadius = tree.TreeBaseRadius;
  copy.TreeTipRadius = tree.TreeTipRadius;
  copy.TreeSeed = tree.TreeSeed;
  copy.TreeName = tree.TreeName;
  // FilePath is copied but never compared; RestoreParameters replaces it with the target's own
  // path.
  copy.FilePath = tree.FilePath;
  copy.LastVariation = tree.LastVariation;
  copy.PruningNodes.clear();
  copy.PruningOn = tree.PruningOn;
  copy.FluteType = tree.FluteType;
  copy.FluteAmount = tree.FluteAmount;
  copy.FluteCount = tree.FluteCount;
  copy.FlutePower = tree.FlutePower;
  copy.FluteStart = tree.FluteStart;
  copy.GrowthBelowGround = tree.GrowthBelowGround;
  copy.MeshDeviation = tree.MeshDeviation;
  return copy;
}

void RestoreParameters(Tree& tree, const Tree& parameters) {
  // The copy is taken before anything is moved out of `tree`, so `parameters` may be `tree`
  // itself.
  Tree next = CopyParameters(parameters);
  next.FilePath = std::move(tree.FilePath);
  // Only after the generated model has moved over does `tree` receive the finished record.
  TakeGeneratedModel(next, std::move(tree));
  tree = std::move(next);
}

bool SameParameters(const Tree& a, const Tree& b) {
  return SameBits(a, b);
}

bool SameIterationParameters(const Iteration& a, const Iteration& b) {
  return SameBits(a, b);
}

bool SameVariationParameters(const Variation& a, const Variation& b) {
  return SameBits(a, b);
}

bool SameTreeWideParameters(const Tree& a, const Tree& b) {
  // Only PutTreeWide runs, so iterations, variations and pruning nodes do not count.
  return SameBits(a, b, [](ParameterBits& bits, const Tree& t) { bits.PutTreeWide(t); });
}

void CopyExtents(Tree& to, const Tree& from) {
  to.MaxY = from.MaxY;
  to.MinX = from.MinX;
  to.MaxX = from.MaxX;
  to.MinZ = from.MinZ;
  to.MaxZ = from.MaxZ;
}

void TakeGeneratedModel(Tree& to, Tree&& from) {
  to.Branches = std::move(from.Branches);
  to.Leaves = std::move(from.Leaves);
  CopyExtents(to, from);
  // Totals are taken over only up to the smaller iteration count; the parameters of `to` stay
  // untouched.
  const int shared = std::min(to.Iterations.size(), from.Iterations.size());
  for (int i = 1; i <= shared; ++i) {
    Iteration& t = to.Iterations[i];
    const Iteration& f = from.Iterations[i];
    t.BranchTotal = f.BranchTotal;
    t.SegmentTotal = f.SegmentTotal;
    t.VertexTotal = f.VertexTotal;
    t.PolygonTotal = f.PolygonTotal;
    t.LeafTotal = f.LeafTotal;
    t.LeafVertexTotal = f.LeafVertexTotal;
    t.LeafFaceTotal = f.LeafFaceTotal;
  }
}

}  // namespace grove
