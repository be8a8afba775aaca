/*
 * Builds the template set once from two constant tables and a default modifier curve, and fills a
 * tree with start-up parameters from copies of those templates. MakeTemplates turns each row of
 * the spec table into a branch spec of the iteration template and each row of the material table
 * into a material of the variation template. BuildDefaultTree copies the iteration template into
 * twenty slots, adds the leaf template's leaf part and then overrides a few values per slot.
 */
#include "model/templates.h"

#include <cmath>

#include "model/iteration_edits.h"

namespace grove {
namespace {

struct SpecRow {
  bool hasChildren;
  double startMin, startMax, length, lMin, lMax, rMin, rMax, nMin, nMax;
};

// The rows become branch specs 1 to 4 in order; row 1, the continuation, is the only one without
// children.
constexpr SpecRow TemplateSpecs[4] = {
    {false, 0, 0, 0.3, 0, 3, 0, 30, 0, 0},
    {true, 1.0, 1.0, 1.0, 25, 40, 0, 10, 45, 135},
    {true, 1.0, 1.0, 1.0, 25, 40, 120, 130, 45, 135},
    {true, 1.0, 1.0, 1.0, 25, 40, -130, -120, 45, 135},
};

struct MaterialRow {
  double ambient, diffuse, shininess, ambient2, diffuse2, shininess2, normalAmount, scaling;
  std::array<double, 3> colour;  // blue, green, red
};

// Row i fills material slot i, in the order of MaterialClassNames; only the last row sets the
// second ambient, diffuse and shininess values.
constexpr MaterialRow TemplateMaterials[MaterialSlotCount] = {
    {0.2, 1.0, 0.2, 0, 0, 0, 0.4, 0.02, {0.3, 0.45, 0.5}},
    {0.2, 1.0, 0.2, 0, 0, 0, 0.3, 0.02, {0, 0, 0}},
    {0.2, 1.0, 0.2, 0, 0, 0, 0.2, 0.02, {0, 0, 0}},
    {0.2, 1.0, 0.2, 0, 0, 0, 0.1, 0.02, {0, 0, 0}},
    {0.3, 1.0, 0.2, 0.3, 1.0, 0.2, 0.5, 0.1, {0, 0.5, 0.25}},
};

Templates MakeTemplates() {
  Templates t;
  t.DefaultModifierCurve.LastIndex = 10;
  // Eleven values step T by 0.1; the inner ones are -1, so the curve has nodes only at T = 0 and T
  // = 1, both at value 1.
  t.DefaultModifierCurve.Values.assign(11, -1.0);
  t.DefaultModifierCurve.Values[0] = 1;
  t.DefaultModifierCurve.Values[10] = 1;

  Iteration& leaf = t.LeafTemplate;
  leaf.LeafNodes = {{0.5, 0, 0},   {0.8, 0, 0.3}, {0.8, 0, 0.7},
                    {0.5, 0, 1.0}, {0.2, 0, 0.7}, {0.2, 0, 0.3}};
  leaf.LeafScale = 250;
  leaf.LeafScaleVar = 0.1;
  leaf.LeafCurvature = 0;

  for (const SpecRow& row : TemplateSpecs) {
    BranchSpec s;
    s.Dupes = 1;
    s.SkipIterations = 1;
    s.Radius = 1.0;
    s.RadiusInherit = true;
    // Each spec holds its own copy of the curve, so editing one spec's curve leaves the others and
    // the template unchanged.
    s.RadiusModifier = t.DefaultModifierCurve;
    s.LengthModifier = t.DefaultModifierCurve;
    s.HasChildren = row.hasChildren;
    s.StartPosMin = row.startMin;
    s.StartPosMax = row.startMax;
    s.Length = row.length;
    s.LAngleMin = row.lMin;
    s.LAngleMax = row.lMax;
    s.RAngleMin = row.rMin;
    s.RAngleMax = row.rMax;
    s.NAngleMin = row.nMin;
    s.NAngleMax = row.nMax;
    t.IterationTemplate.BranchSpecs.push_back(s);
  }

  for (int slot = 0; slot < MaterialSlotCount; ++slot) {
    const MaterialRow& row = TemplateMaterials[slot];
    Material& m = t.VariationTemplate.Materials[static_cast<std::size_t>(slot)];
    m.Ambient = row.ambient;
    m.Diffuse = row.diffuse;
    m.Shininess = row.shininess;
    m.Ambient2 = row.ambient2;
    m.Diffuse2 = row.diffuse2;
    m.Shininess2 = row.shininess2;
    m.NormalAmount = row.normalAmount;
    m.NormalStyle = 0;
    m.Scaling = row.scaling;
    m.PlainColour = row.colour;
  }
  return t;
}

}  // namespace

const Templates& GetTemplates() {
  // A function-local static is initialised once, on the first call, even when several threads call
  // at once.
  static const Templates templates = MakeTemplates();
  return templates;
}

void CopyLeafPart(const Iteration& from, Iteration& to) {
  to.LeafNodes = from.LeafNodes;
  to.LeafScale = from.LeafScale;
  to.LeafScaleVar = from.LeafScaleVar;
  to.LeafCurvature = from.LeafCurvature;
}

void BuildDefaultTree(Tree& tree) {
  const Templates& t = GetTemplates();
  tree.Branches.clear();
  tree.Leaves.clear();
  tree.MaxY = tree.MinX = tree.MaxX = tree.MinZ = tree.MaxZ = 0;

  tree.TreeHeight = 10;
  tree.TreeBaseRadius = 0.5;
  tree.TreeTipRadius = 0.1;
  tree.TreeName = "GRV_Tree01";
  tree.FluteAmount = 1;
  tree.FluteCount = 4;
  tree.FlutePower = 2;
  tree.FluteStart = 0.5;
  tree.FluteType = 1;
  tree.GrowthBelowGround = 0;
  tree.MeshDeviation = 0;
  tree.PruningOn = false;
  tree.FilePath.clear();

  // assign sets the size to PruningNodeCount whatever the tree held before, keeping the indexing
  // below in range; i = 0 gives 0 and i = 12 gives 0.5 * sqrt(1) = 0.5.
  tree.PruningNodes.assign(PruningNodeCount, 0.0);
  for (int i = 0; i < PruningNodeCount; ++i) {
    tree.PruningNodes[static_cast<std::size_t>(i)] =
        0.5 * std::sqrt(std::sin(i * 3.14159265358979 / 24));
  }

  tree.Iterations.clear();
  // All twenty slots are filled though only five are counted, so raising IterationCount later
  // finds prepared iterations.
  tree.Iterations.resize(20);
  for (int i = 1; i <= 20; ++i) {
    Iteration it = t.IterationTemplate;
    CopyLeafPart(t.LeafTemplate, it);
    it.FractalLimit = 0.08;
    it.FractalAmount = 0.5;
    it.FractalSmoothing = 1;
    it.FractalBalance = 0.5;
    it.FractalVertDir = 0.5;
    it.ExportMesh = it.ExportNormals = it.ExportUV = it.UsePruning = it.CastShadows = true;
    if (i >= 2) {
      it.CopySegment = it.CopyLeaf = it.CopyFractal = it.CopyLeafDistribution = true;
      it.LeafSideCount = 0;
      it.LeafTipCount = 0;
    }
    tree.Iterations[i] = std::move(it);
  }
  // Iteration 5, the last counted one, keeps its own leaf distribution with two tip leaves.
  Iteration& fifth = tree.Iterations[5];
  fifth.CopyLeafDistribution = false;
  fifth.LeafSideCount = 0;
  fifth.LeafTipCount = 2;
  fifth.LeafTilt = 0;
  fifth.LeafDirection = 30;

  tree.IterationCount = 5;
  tree.Iterations[1].VerdanixDXFile = true;
  tree.Iterations[1].PreviewDetail = 1;

  MakeTipIteration(tree);
  ResetRadii(tree);

  tree.LastVariation = 0;
  // One variation, matching LastVariation = 0.
  tree.Variations.assign(1, t.VariationTemplate);
  tree.Variations[0].VariationName = "Default";
}

}  // namespace grove
