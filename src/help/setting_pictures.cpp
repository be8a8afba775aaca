/*
 * Holds the table of guide pictures and the code that turns a ready tree into each of its three
 * variants. Each row names a help entry by window and key, the ready tree to start from and the
 * camera view. It also holds an optional Prepare applied to every variant, and optional Low and
 * High edits applied after Prepare. MakeVariant runs these in that order on a tree the caller has
 * already loaded. The templates Sides, Limbs and Iterations apply a lambda to groups of branch
 * specs or iterations. The Prepare functions reshape the tree so that one setting's effect shows.
 */
#include "help/setting_pictures.h"

#include <algorithm>

#include "model/material_files.h"

namespace grove::help {

namespace {

using enum HelpWindow;
using enum PictureView;

// Every side branch of every iteration.
template <class F>
void Sides(Tree& t, F f) {
  // Iterations are visited from 1 to IterationCount and specs from 2 upward. Spec 1, the one the
  // brbaselength row edits, is left out.
  for (int i = 1; i <= t.IterationCount; ++i) {
    Iteration& it = t.It(i);
    for (int s = 2; s <= it.BranchSpecCount(); ++s) f(it.BranchSpecs[s]);
  }
}

// The side branches of the first iteration only (the main limbs).
template <class F>
void Limbs(Tree& t, F f) {
  // Visits only iteration 1, so deeper branching keeps the ready tree's values.
  Iteration& it = t.It(1);
  for (int s = 2; s <= it.BranchSpecCount(); ++s) f(it.BranchSpecs[s]);
}

template <class F>
void Iterations(Tree& t, F f) {
  for (int i = 1; i <= t.IterationCount; ++i) f(t.It(i));
}

void SetCurve(ModifierCurve& curve, double first, double last) {
  // Sets 11 points, indices 0 to 10, and marks the nine inner ones undefined with -1.
  // EvaluateCurve then draws one straight line from first to last. For example, first 0.2 and last
  // 1 give 0.6 at t = 0.5.
  curve.LastIndex = 10;
  curve.Values.assign(11, -1);
  curve.Values[0] = first;
  curve.Values[10] = last;
}

// A specimen for the leaves: a small straight stem with four straight twigs, two to the left
// and two to the right, and large leaves, so that how each leaf sits shows at the size of the
// picture.
void LeafStudy(Tree& t) {
  t.TreeHeight = 1.2;
  Iteration& first = t.It(1);
  // A 1.2 m stem with leaf scale 150 keeps each leaf large relative to the picture.
  first.LeafScale = 150;
  first.LeafScaleVar = 0.1;
  first.BranchSpecs[1].Length = 1;
  // Keeps exactly specs 1 to 3. Any further side specs of the ready tree are dropped, so iteration
  // 1 grows only the two twig groups set below.
  first.BranchSpecs.resize(3);
  BranchSpec& left = first.BranchSpecs[2];
  left.Dupes = 2;
  left.StartPosMin = 0.3;
  left.StartPosMax = 0.7;
  left.StartVar = 0;
  left.LAngleMin = 70;
  left.LAngleMax = 80;
  left.RAngleMin = 0;
  left.RAngleMax = 10;
  left.Length = 1;
  left.SizeVar = 0;
  left.VerticalPull = 0;
  BranchSpec& right = first.BranchSpecs[3];
  // The right twigs copy the left ones. They differ only in start range, shifted 0.15 higher, and
  // in R-Angle, turned 180° to the opposite side.
  right = left;
  right.StartPosMin = 0.45;
  right.StartPosMax = 0.85;
  right.RAngleMin = 180;
  right.RAngleMax = 190;
  // A fractal amount of 0 on every iteration keeps the stem and twigs straight.
  Iterations(t, [](Iteration& it) { it.FractalAmount = 0; });
}

// The foot of the trunk on its own: a plain bark colour that shows the shape, the crown left
// without a skin and its leaves tiny, so that nothing shades the foot.
void Foot(Tree& t) {
  // Clears material 0's texture file in every variation and turns off its normal amount, leaving a
  // plain colour.
  for (Variation& v : t.Variations) {
    SetTextureFile(v.Materials[0], {});
    v.Materials[0].NormalAmount = 0;
  }
  // From iteration 2 on, nothing is exported as mesh, side leaves are removed and tip leaves are
  // cut to at most one. Only the trunk and iteration 1's small leaves remain.
  for (int i = 2; i <= t.IterationCount; ++i) {
    Iteration& it = t.It(i);
    it.ExportMesh = false;
    it.LeafSideCount = 0;
    if (it.LeafTipCount > 1) it.LeafTipCount = 1;
  }
  t.It(1).LeafScale = 20;
}

// A deeply fluted trunk.
void Fluted(Tree& t) {
  // Foot runs first, then the flute values that the glflute rows treat as "as is". For example,
  // glflutecount's Low sets 3 in place of the 6 set here, and its mid picture shows 6.
  Foot(t);
  t.FluteType = 1;
  t.FluteAmount = 1;
  t.FluteCount = 6;
  t.FlutePower = 2;
  t.FluteStart = 0.5;
  t.MeshDeviation = 0.05;
}

// A round trunk.
void Round(Tree& t) {
  // The glmeshdeviation row varies MeshDeviation on this trunk with flutes off.
  Foot(t);
  t.FluteType = 0;
  t.FluteAmount = 0;
}

// The main limbs alone, without children and so without leaves: their shape shows.
void LimbStudy(Tree& t) {
  // Limbs without children carry no deeper iterations and so no leaves.
  Limbs(t, [](BranchSpec& s) { s.HasChildren = false; });
}

// Bare limbs, bent by the fractal settings, which the pictures of those settings vary.
void Bent(Tree& t) {
  LimbStudy(t);
  Iterations(t, [](Iteration& it) {
    // CopyFractal is cleared on every iteration, so CopyFractalDown skips them and each keeps the
    // values set here. These match the mid captions of the fractal rows: limit 0.04, smoothing 1,
    // amount 0.5, balance 1, vertical direction 0.5.
    it.CopyFractal = false;
    it.FractalAmount = 0.5;
    it.FractalBalance = 1;
    it.FractalVertDir = 0.5;
    it.FractalLimit = 0.04;
    it.FractalSmoothing = 1;
  });
}

// Each row: the help entry, the ready tree, the view, what is done to all three, what makes
// the low and the high variant, and the three captions.
constexpr SettingPicture Pictures[] = {
    // ---- Global Settings ----
    {GrowthSettings,
     "gltreeheight",
     "Apple_Tree",
     WholeTree,
     nullptr,
     [](Tree& t) { t.TreeHeight = 3; },
     [](Tree& t) { t.TreeHeight = 12; },
     {"3 m", "6 m (as is)", "12 m"}},
    {GrowthSettings,
     "gltreebaseradius",
     "Apple_Tree",
     WholeTree,
     nullptr,
     [](Tree& t) { t.TreeBaseRadius = 0.06; },
     [](Tree& t) { t.TreeBaseRadius = 0.45; },
     {"0.06 m", "0.18 m (as is)", "0.45 m"}},
    {GrowthSettings,
     "gltreetipradius",
     "Winter_Tree",
     WholeTree,
     nullptr,
     [](Tree& t) { t.TreeTipRadius = 0.01; },
     [](Tree& t) { t.TreeTipRadius = 0.4; },
     {"1 mm", "10 mm (as is)", "40 mm"}},
    {GrowthSettings,
     "glflutetype",
     "Apple_Tree",
     TrunkFoot,
     Fluted,
     [](Tree& t) { t.FluteType = 0; },
     [](Tree& t) { t.FluteType = 3; },
     {"Circular", "SIN (as is)", "ABS(SIN)"}},
    {GrowthSettings,
     "glflutecount",
     "Apple_Tree",
     TrunkFoot,
     Fluted,
     [](Tree& t) { t.FluteCount = 3; },
     [](Tree& t) { t.FluteCount = 11; },
     {"3", "6 (as is)", "11"}},
    {GrowthSettings,
     "glfluteamount",
     "Apple_Tree",
     TrunkFoot,
     Fluted,
     [](Tree& t) { t.FluteAmount = 0.2; },
     [](Tree& t) { t.FluteAmount = 3; },
     {"0.2", "1 (as is)", "3"}},
    {GrowthSettings,
     "glflutestart",
     "Apple_Tree",
     TrunkFoot,
     Fluted,
     [](Tree& t) { t.FluteStart = 0.1; },
     [](Tree& t) { t.FluteStart = 1; },
     {"0.1", "0.5 (as is)", "1"}},
    {GrowthSettings,
     "glflutepower",
     "Apple_Tree",
     TrunkFoot,
     Fluted,
     [](Tree& t) { t.FlutePower = 0.3; },
     [](Tree& t) { t.FlutePower = 5; },
     {"0.3", "2 (as is)", "5"}},
    {GrowthSettings,
     "glmeshdeviation",
     "Apple_Tree",
     TrunkFoot,
     Round,
     [](Tree& t) { t.MeshDeviation = 0; },
     [](Tree& t) { t.MeshDeviation = 0.6; },
     {"0 %", "10 % (as is)", "60 %"}},
    // ---- Branches ----
    {GrowthSettings,
     "brbaselength",
     "Apple_Tree",
     WholeTree,
     nullptr,
     [](Tree& t) { t.It(1).BranchSpecs[1].Length = 0.1; },
     [](Tree& t) { t.It(1).BranchSpecs[1].Length = 0.6; },
     {"0.10 on iteration 01", "0.28 (as is)", "0.60"}},
    {GrowthSettings,
     "brdupes",
     "Apple_Tree",
     WholeTree,
     nullptr,
     [](Tree& t) { Limbs(t, [](BranchSpec& s) { s.Dupes = 2; }); },
     [](Tree& t) { Limbs(t, [](BranchSpec& s) { s.Dupes = 10; }); },
     {"2 limbs", "5 (as is)", "10"}},
    {GrowthSettings,
     "brskipiteration",
     "Apple_Tree",
     WholeTree,
     nullptr,
     nullptr,
     [](Tree& t) { Limbs(t, [](BranchSpec& s) { s.SkipIterations = 2; }); },
     {"", "+1 (as is)", "+2 on the limbs"}},
    {GrowthSettings,
     "brhaschildren",
     "Apple_Tree",
     WholeTree,
     nullptr,
     LimbStudy,
     nullptr,
     {"limbs without children", "ticked (as is)", ""}},
    {GrowthSettings,
     "brstartdial",
     "Apple_Tree",
     WholeTree,
     nullptr,
     [](Tree& t) { Limbs(t, [](BranchSpec& s) { s.StartPosMin = s.StartPosMax = 1; }); },
     [](Tree& t) { Limbs(t, [](BranchSpec& s) { s.StartPosMin = 0.1; }); },
     {"1.00 - 1.00 on the limbs", "0.75 - 1.00 (as is)", "0.10 - 1.00"}},
    {GrowthSettings,
     "brlength",
     "Apple_Tree",
     WholeTree,
     nullptr,
     [](Tree& t) { Sides(t, [](BranchSpec& s) { s.Length *= 0.6; }); },
     [](Tree& t) { Sides(t, [](BranchSpec& s) { s.Length = std::min(1.0, s.Length * 1.4); }); },
     {"0.6 times", "as is", "1.4 times"}},
    {GrowthSettings,
     "brlengthdial",
     "Norway_Spruce",
     WholeTree,
     nullptr,
     [](Tree& t) { Limbs(t, [](BranchSpec& s) { SetCurve(s.LengthModifier, 0.2, 1); }); },
     [](Tree& t) { Limbs(t, [](BranchSpec& s) { SetCurve(s.LengthModifier, 1, 1); }); },
     {"rising, 0.2 to 1", "falling, 1 to 0.05 (as is)", "flat at 1"}},
    {GrowthSettings,
     "brlengthvar",
     "Apple_Tree",
     WholeTree,
     nullptr,
     [](Tree& t) { Sides(t, [](BranchSpec& s) { s.SizeVar = 0; }); },
     [](Tree& t) { Sides(t, [](BranchSpec& s) { s.SizeVar = 1; }); },
     {"0", "as is", "1"}},
    {GrowthSettings,
     "brradius",
     "Apple_Tree",
     WholeTree,
     LimbStudy,
     [](Tree& t) { Limbs(t, [](BranchSpec& s) { s.Radius = 0.3; }); },
     [](Tree& t) { Limbs(t, [](BranchSpec& s) { s.Radius = 1.2; }); },
     {"0.30 on the limbs", "0.80 (as is)", "1.20"}},
    {GrowthSettings,
     "brlangle",
     "Apple_Tree",
     WholeTree,
     nullptr,
     [](Tree& t) { Sides(t, [](BranchSpec& s) { s.LAngleMin = 5, s.LAngleMax = 15; }); },
     [](Tree& t) { Sides(t, [](BranchSpec& s) { s.LAngleMin = 75, s.LAngleMax = 90; }); },
     {"5° - 15°", "as is", "75° - 90°"}},
    {GrowthSettings,
     "brrangle",
     "Apple_Tree",
     WholeTree,
     nullptr,
     [](Tree& t) { Limbs(t, [](BranchSpec& s) { s.RAngleMin = 0, s.RAngleMax = 20; }); },
     nullptr,
     {"0° - 20° on the limbs", "0° - 360° (as is)", ""}},
    {GrowthSettings,
     "brnangle",
     "Apple_Tree",
     WholeTree,
     [](Tree& t) { Sides(t, [](BranchSpec& s) { s.RAngleMin = 80, s.RAngleMax = 100; }); },
     [](Tree& t) { Sides(t, [](BranchSpec& s) { s.NAngleMin = s.NAngleMax = 0; }); },
     [](Tree& t) { Sides(t, [](BranchSpec& s) { s.NAngleMin = s.NAngleMax = 90; }); },
     {"0°, R-Angle 80° - 100°", "0° - 360° (as is), R 80° - 100°", "90°, R-Angle 80° - 100°"}},
    {GrowthSettings,
     "brverticalpull",
     "Apple_Tree",
     WholeTree,
     nullptr,
     [](Tree& t) { Sides(t, [](BranchSpec& s) { s.VerticalPull = -0.4; }); },
     [](Tree& t) { Sides(t, [](BranchSpec& s) { s.VerticalPull = 0.6; }); },
     {"-0.4", "as is", "+0.6"}},
    // ---- Leaf Distribution ----
    {GrowthSettings,
     "ldtipcount",
     "Young_Sapling",
     WholeTree,
     LeafStudy,
     [](Tree& t) {
       // Only iterations that already bear tip leaves are changed. Those with a count of 0 keep
       // it, so no leaves appear where the ready tree has none.
       Iterations(t, [](Iteration& it) { it.LeafTipCount = it.LeafTipCount ? 1 : 0; });
     },
     [](Tree& t) {
       Iterations(t, [](Iteration& it) { it.LeafTipCount = it.LeafTipCount ? 9 : 0; });
     },
     {"1", "3 (as is)", "9"}},
    {GrowthSettings,
     "ldsidecount",
     "Young_Sapling",
     WholeTree,
     LeafStudy,
     [](Tree& t) {
       // Captions show a tenth of the stored count, per metre: 15 is labelled 1.5 /m and 120 is
       // labelled 12 /m. As with the tip count, iterations without side leaves stay at 0.
       Iterations(t, [](Iteration& it) { it.LeafSideCount = it.LeafSideCount ? 15 : 0; });
     },
     [](Tree& t) {
       Iterations(t, [](Iteration& it) { it.LeafSideCount = it.LeafSideCount ? 120 : 0; });
     },
     {"1.5 /m", "5 /m (as is)", "12 /m"}},
    {GrowthSettings,
     "ldsidestartpos",
     "Young_Sapling",
     WholeTree,
     LeafStudy,
     [](Tree& t) { Iterations(t, [](Iteration& it) { it.LeafStartPos = 0; }); },
     [](Tree& t) { Iterations(t, [](Iteration& it) { it.LeafStartPos = 0.8; }); },
     {"0", "as is", "0.8"}},
    {GrowthSettings,
     "ldleafdirection",
     "Young_Sapling",
     WholeTree,
     LeafStudy,
     [](Tree& t) { Iterations(t, [](Iteration& it) { it.LeafDirection = -60; }); },
     [](Tree& t) { Iterations(t, [](Iteration& it) { it.LeafDirection = 75; }); },
     {"-60°", "30° (as is)", "75°"}},
    {GrowthSettings,
     "ldleafdroop",
     "Young_Sapling",
     WholeTree,
     LeafStudy,
     [](Tree& t) {
       // The droop variation is zeroed so that every leaf takes exactly the set droop. The three
       // pictures then differ only in LeafDroop.
       Iterations(t, [](Iteration& it) { it.LeafDroop = -100, it.LeafDroopVar = 0; });
     },
     [](Tree& t) { Iterations(t, [](Iteration& it) { it.LeafDroop = 100, it.LeafDroopVar = 0; }); },
     {"-100", "as is", "100"}},
    {GrowthSettings,
     "ldleaftilt",
     "Young_Sapling",
     WholeTree,
     LeafStudy,
     [](Tree& t) { Iterations(t, [](Iteration& it) { it.LeafTilt = 0, it.LeafTiltVar = 0; }); },
     [](Tree& t) { Iterations(t, [](Iteration& it) { it.LeafTilt = 100, it.LeafTiltVar = 0; }); },
     {"0", "as is", "100"}},
    // ---- Other Settings ----
    {GrowthSettings,
     "frfractallimit",
     "Apple_Tree",
     WholeTree,
     Bent,
     [](Tree& t) { Iterations(t, [](Iteration& it) { it.FractalLimit = 0.2; }); },
     [](Tree& t) { Iterations(t, [](Iteration& it) { it.FractalLimit = 0.01; }); },
     {"0.20", "0.04", "0.01"}},
    {GrowthSettings,
     "frsmoothing",
     "Apple_Tree",
     WholeTree,
     Bent,
     [](Tree& t) { Iterations(t, [](Iteration& it) { it.FractalSmoothing = 0; }); },
     [](Tree& t) { Iterations(t, [](Iteration& it) { it.FractalSmoothing = 3; }); },
     {"0", "1", "3"}},
    {GrowthSettings,
     "framount",
     "Apple_Tree",
     WholeTree,
     Bent,
     [](Tree& t) { Iterations(t, [](Iteration& it) { it.FractalAmount = 0; }); },
     [](Tree& t) { Iterations(t, [](Iteration& it) { it.FractalAmount = 0.9; }); },
     {"0", "0.5", "0.9"}},
    {GrowthSettings,
     "frbalance",
     "Apple_Tree",
     WholeTree,
     Bent,
     [](Tree& t) { Iterations(t, [](Iteration& it) { it.FractalBalance = 0; }); },
     nullptr,
     {"0 (Horizontal)", "1 (Vertical)", ""}},
    {GrowthSettings,
     "frverticaldirection",
     "Apple_Tree",
     WholeTree,
     Bent,
     [](Tree& t) { Iterations(t, [](Iteration& it) { it.FractalVertDir = 0; }); },
     [](Tree& t) { Iterations(t, [](Iteration& it) { it.FractalVertDir = 1; }); },
     {"0 (Upwards)", "0.5", "1 (Downwards)"}},
    // ---- Leaf and Branch Texture ----
    {LeafEditor,
     "lfsize",
     "Young_Sapling",
     WholeTree,
     nullptr,
     [](Tree& t) { t.It(1).LeafScale = 40; },
     [](Tree& t) { t.It(1).LeafScale = 250; },
     {"40 mm", "90 mm (as is)", "250 mm"}},
    {LeafEditor,
     "lfcurvature",
     "Young_Sapling",
     WholeTree,
     LeafStudy,
     [](Tree& t) { t.It(1).LeafCurvature = 0; },
     [](Tree& t) { t.It(1).LeafCurvature = 1; },
     {"0", "0.05 (as is)", "1"}},
};

}  // namespace

std::span<const SettingPicture> SettingPictures() {
  // A span over the static table, valid for the whole run.
  return Pictures;
}

const SettingPicture* FindPicture(HelpWindow window, std::string_view key) {
  // A linear search that returns the first row matching both window and key. It returns null when
  // there is none, and GuideHtml then writes no pictures.
  for (const SettingPicture& p : Pictures) {
    if (p.Window == window && p.Key == key) return &p;
  }
  return nullptr;
}

void MakeVariant(const SettingPicture& picture, int which, grove::Tree& tree) {
  // Prepare always runs first, so Low and High edit the prepared tree. Variant 1, and any which
  // other than 0 and 2, gets only Prepare. A row with a null Low or High makes that variant equal
  // to the mid one; its empty caption keeps it out of the guide.
  if (picture.Prepare) picture.Prepare(tree);
  if (which == 0 && picture.Low) picture.Low(tree);
  if (which == 2 && picture.High) picture.High(tree);
}

std::string PictureFileName(const SettingPicture& picture, int which) {
  static constexpr std::string_view Suffix[PictureCount] = {"-low.png", "-mid.png", "-high.png"};
  std::string name(WindowWord(picture.Window));
  name += '-';
  name += picture.Key;
  // which is clamped, so any value below 0 names the low file and any value above 2 the high file.
  // For example, the gltreeheight row with which 2 gives WindowWord(GrowthSettings) +
  // "-gltreeheight-high.png".
  name += Suffix[std::clamp(which, 0, PictureCount - 1)];
  return name;
}

}  // namespace grove::help
