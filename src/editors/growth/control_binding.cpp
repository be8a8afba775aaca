/*
 * Binds each editing control of the growth settings window to a number in the tree through one
 * static table. Each row gives the control's tag, caption, page, kind, scope, slider scale and
 * range, plus a Read and Write pair built by the field macros. A tag's key finds its row; Read
 * gives the field, SliderValueFor turns it into a slider position and ValueBoxText into box text,
 * and FieldFromSlider then Write take it back. The accessors index the tree by Position unchecked,
 * and HasIteration and HasBranch test the bounds they rely on.
 */
#include "editors/growth/control_binding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <type_traits>

#include "model/number_format.h"

namespace grove::growth {

namespace {

// These accessors check nothing: the indices go straight to Tree::It and BranchSpecs, so the
// position must already pass HasIteration, and HasBranch for Spec.
const Iteration& It(const Tree& t, const Position& p) {
  return t.It(p.Iteration);
}
Iteration& It(Tree& t, const Position& p) {
  return t.It(p.Iteration);
}
const BranchSpec& Spec(const Tree& t, const Position& p) {
  return t.It(p.Iteration).BranchSpecs[p.Branch];
}
BranchSpec& Spec(Tree& t, const Position& p) {
  return t.It(p.Iteration).BranchSpecs[p.Branch];
}
// Base ignores p.Branch and always gives spec 1, so base-scope rows edit the same spec whichever
// branch is selected.
const BranchSpec& Base(const Tree& t, const Position& p) {
  return t.It(p.Iteration).BranchSpecs[1];
}
BranchSpec& Base(Tree& t, const Position& p) {
  return t.It(p.Iteration).BranchSpecs[1];
}

// Whole-number fields take the slider's whole value; flags are set by any non-zero value.
template <class F>
void Assign(F& field, double v) {
  if constexpr (std::is_same_v<F, bool>) {
    field = v != 0;
  } else if constexpr (std::is_integral_v<F>) {
    // std::lround rounds halves away from zero, so a slider value of 2.5 stores 3 and -2.5 stores
    // -3; non-integral fields take v unrounded.
    field = static_cast<F>(std::lround(v));
  } else {
    field = v;
  }
}

}  // namespace

// The accessors of one field, reached from the tree (T), the current iteration (I), the
// current branch spec (S) or the base spec (B).
#define GROWTH_FIELD(where, field)                 \
  [](const Tree& t, const Position& p) -> double { \
    (void)p;                                       \
    return static_cast<double>(where.field);       \
  },                                               \
      [](Tree& t, const Position& p, double v) {   \
        (void)p;                                   \
        Assign(where.field, v);                    \
      }
// Each macro expands to two captureless lambdas, a row's Read then its Write; having no captures
// lets them convert to the row's plain function pointers, and (void)p keeps tree-scope lambdas,
// which never use the position, free of unused-parameter warnings.
#define T_FIELD(f) GROWTH_FIELD(t, f)
#define I_FIELD(f) GROWTH_FIELD(It(t, p), f)
#define S_FIELD(f) GROWTH_FIELD(Spec(t, p), f)
#define B_FIELD(f) GROWTH_FIELD(Base(t, p), f)

namespace {

using enum ControlKind;
using enum Page;
using enum Scope;

// Rows hold tag, caption, page, kind, scope, factor, minimum, maximum, page step, tick spacing and
// unit, then Read and Write (nullptr for text boxes and dials). Example, tree height: a field of
// 25 gives slider 25 x 10 = 250 within 10-510, and the divisor 10 shows "25". FindBinding returns
// the first match, so keys must stay unique in any case.
const Binding Table[] = {
    // Global Settings
    {"trtreename", "TREE NAME", Global, TextBox, OfTree, 1, 0, 0, 1, 20, "", nullptr, nullptr},
    {"gltreeheight,10", "Total Tree Height", Global, Slider, OfTree, 10, 10, 510, 10, 100, "m",
     T_FIELD(TreeHeight)},
    {"gltreebaseradius,100", "Base Radius", Global, Slider, OfTree, 100, 2, 300, 10, 50, "m",
     T_FIELD(TreeBaseRadius)},
    {"gltreetipradius,1", "Tip Radius", Global, Slider, OfTree, 100, 1, 50, 10, 10, "mm",
     T_FIELD(TreeTipRadius)},
    {"glgrowthbelowgrnd", "Growth Below Ground", Global, Slider, OfTree, 100, 0, 30, 10, 10, "",
     T_FIELD(GrowthBelowGround)},
    {"glflutetype", "Flute shape", Global, DropDown, OfTree, 1, 0, 6, 1, 1, "", T_FIELD(FluteType)},
    {"glflutecount,1", "Node Count", Global, Slider, OfTree, 1, 1, 12, 1, 1, "",
     T_FIELD(FluteCount)},
    {"glfluteamount,100", "Radial scale", Global, Slider, OfTree, 100, 0, 500, 10, 100, "",
     T_FIELD(FluteAmount)},
    {"glflutestart,100", "Start position", Global, Slider, OfTree, 100, 0, 100, 5, 25, "",
     T_FIELD(FluteStart)},
    {"glflutepower,100", "Curve shape", Global, Slider, OfTree, 100, 0, 500, 10, 100, "",
     T_FIELD(FlutePower)},
    {"glmeshdeviation,1", "Mesh Lumpiness", Global, Slider, OfTree, 100, 0, 100, 10, 20, "%",
     T_FIELD(MeshDeviation)},
    // Branches
    {"fmcopypreviousbranch", "Copy Branches from Previous Iteration", Branches, CheckBox,
     OfIteration, 1, 0, 1, 1, 1, "", I_FIELD(CopySegment)},
    {"brbaselength,100", "Base Length: ", Branches, Slider, OfBase, 100, 1, 100, 1, 10, "",
     B_FIELD(Length)},
    {"brdupes", "Number of Duplicates", Branches, TextBox, OfBranch, 1, 1, 32767, 1, 1, "",
     S_FIELD(Dupes)},
    {"brskipiteration", "Following Iteration", Branches, TextBox, OfBranch, 1, 1, 32767, 1, 1, "",
     S_FIELD(SkipIterations)},
    {"brhaschildren", "Branch Has Children?", Branches, CheckBox, OfBranch, 1, 0, 1, 1, 1, "",
     S_FIELD(HasChildren)},
    {"brstartdial", "Start Position: ", Branches, DialButton, OfBranch, 1, 0, 0, 1, 20, "", nullptr,
     nullptr},
    {"brstartvar", "Start", Branches, Slider, OfBranch, 100, 0, 100, 1, 20, "", S_FIELD(StartVar)},
    {"brlength,100", "Branch Length: ", Branches, Slider, OfBranch, 100, 0, 100, 1, 20, "",
     S_FIELD(Length)},
    {"brlengthdial", "=>", Branches, DialButton, OfBranch, 1, 0, 0, 1, 20, "", nullptr, nullptr},
    {"brlengthvar", "Length", Branches, Slider, OfBranch, 100, 0, 100, 1, 20, "", S_FIELD(SizeVar)},
    {"brradius,100", "Radius Factor: ", Branches, Slider, OfBranch, 100, 10, 200, 1, 90, "",
     S_FIELD(Radius)},
    {"brradiusdial", "=>", Branches, DialButton, OfBranch, 1, 0, 0, 1, 20, "", nullptr, nullptr},
    {"brlangle", "L-Angle:", Branches, DialButton, OfBranch, 1, 0, 0, 1, 20, "", nullptr, nullptr},
    {"brrangle", "R-Angle:", Branches, DialButton, OfBranch, 1, 0, 0, 1, 20, "", nullptr, nullptr},
    {"brnangle", "N-Angle:", Branches, DialButton, OfBranch, 1, 0, 0, 1, 20, "", nullptr, nullptr},
    {"brverticalpull", "Vertical 'Pull'", Branches, VerticalSlider, OfBranch, -100, -100, 100, 5,
     100, "", S_FIELD(VerticalPull)},
    // Leaf Distribution
    {"fmcopypreviousleafdistribution", "Copy Leaf Distribution from Preview Iteration",
     LeafDistribution, CheckBox, OfIteration, 1, 0, 1, 1, 1, "", I_FIELD(CopyLeafDistribution)},
    {"ldtipcount,1", "Leaf Count", LeafDistribution, Slider, OfIteration, 1, 0, 30, 1, 1, "",
     I_FIELD(LeafTipCount)},
    {"ldsidecount,10", "Leaf Density", LeafDistribution, Slider, OfIteration, 1, 0, 200, 10, 20,
     "/m", I_FIELD(LeafSideCount)},
    {"ldsidestartpos,100", "Length Distrib.", LeafDistribution, Slider, OfIteration, 100, 0, 95, 1,
     5, "", I_FIELD(LeafStartPos)},
    {"ldsideoffset", "Offset Left and Right sides", LeafDistribution, CheckBox, OfIteration, 1, 0,
     1, 1, 1, "", I_FIELD(LeafSideOffset)},
    {"ldleafdirection,1", "Direction", LeafDistribution, Slider, OfIteration, 1, -80, 80, 5, 80, "",
     I_FIELD(LeafDirection)},
    {"ldleafdirectionvar", "Direction", LeafDistribution, Slider, OfIteration, 100, 0, 100, 1, 20,
     "", I_FIELD(LeafDirectionVar)},
    {"ldleafdroop", "Droop", LeafDistribution, Slider, OfIteration, 1, -100, 100, 5, 100, "",
     I_FIELD(LeafDroop)},
    {"ldleafdroopvar", "Droop", LeafDistribution, Slider, OfIteration, 100, 0, 100, 1, 20, "",
     I_FIELD(LeafDroopVar)},
    {"ldleaftilt", "Tilt", LeafDistribution, Slider, OfIteration, 1, 0, 100, 5, 20, "",
     I_FIELD(LeafTilt)},
    {"ldleaftiltvar", "Tilt", LeafDistribution, Slider, OfIteration, 100, 0, 100, 1, 20, "",
     I_FIELD(LeafTiltVar)},
    // Other Settings
    {"fmexportmesh", "Export Mesh:", Other, CheckBox, OfIteration, 1, 0, 1, 1, 1, "",
     I_FIELD(ExportMesh)},
    {"fmexportnormals", "Export Normals", Other, CheckBox, OfIteration, 1, 0, 1, 1, 1, "",
     I_FIELD(ExportNormals)},
    {"fmexportuv", "Export UV Coords", Other, CheckBox, OfIteration, 1, 0, 1, 1, 1, "",
     I_FIELD(ExportUV)},
    {"fmcastshadows", "Shadows", Other, CheckBox, OfIteration, 1, 0, 1, 1, 1, "",
     I_FIELD(CastShadows)},
    {"fmmeshres", "Mesh Resolution", Other, DropDown, OfIteration, 1, 0, 2, 1, 1, "",
     I_FIELD(MeshResolution)},
    {"fmpreviewdetail", "Verdanix Preview", Other, DropDown, OfIteration, 1, 0, 4, 1, 1, "",
     I_FIELD(PreviewDetail)},
    {"fmcopypreviousfractal", "Copy from Previous Iteration", Other, CheckBox, OfIteration, 1, 0, 1,
     1, 1, "", I_FIELD(CopyFractal)},
    {"frfractallimit", "Minimum Size", Other, Slider, OfIteration, 500, 5, 100, 5, 10, "",
     I_FIELD(FractalLimit)},
    {"frsmoothing", "Smoothing", Other, Slider, OfIteration, 1, 0, 3, 1, 1, "",
     I_FIELD(FractalSmoothing)},
    {"framount", "Overall Amount", Other, Slider, OfIteration, 100, 0, 100, 5, 10, "",
     I_FIELD(FractalAmount)},
    {"frbalance", "Balance", Other, Slider, OfIteration, 100, 0, 100, 5, 50, "",
     I_FIELD(FractalBalance)},
    {"frverticaldirection", "Vertical Direction", Other, VerticalSlider, OfIteration, 100, 0, 100,
     5, 50, "", I_FIELD(FractalVertDir)},
};

// Lengths are compared first so std::equal never reads past b; chars go through unsigned char
// because std::tolower is undefined for other negative values.
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

#undef T_FIELD
#undef I_FIELD
#undef S_FIELD
#undef B_FIELD
#undef GROWTH_FIELD

std::span<const Binding> Bindings() {
  return Table;
}

// find gives npos without a comma, and substr(0, npos) keeps the whole tag: "brdupes" stays
// "brdupes", "gltreeheight,10" gives "gltreeheight".
std::string_view KeyOf(std::string_view tag) {
  return tag.substr(0, tag.find(','));
}

// Digits are read up to the first non-digit: "x,100" gives 100, "x,1a" gives 1 and "x," gives 0,
// the same as no divisor. Reading stops once the value passes 100000, far below the int limit.
int DivisorOf(std::string_view tag) {
  const std::size_t comma = tag.find(',');
  if (comma == std::string_view::npos) return 0;
  int divisor = 0;
  for (char c : tag.substr(comma + 1)) {
    if (c < '0' || c > '9' || divisor > 100000) break;
    divisor = divisor * 10 + (c - '0');
  }
  return divisor;
}

// Works on the key, so a divisor never matters; a one-letter key yields one char and the result is
// empty.
std::string GroupOf(std::string_view tag) {
  std::string group(KeyOf(tag).substr(0, 2));
  if (group.size() < 2) return {};
  for (char& c : group) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return group;
}

// A linear scan on keys only, so a divisor in the argument is ignored and "GLTREEHEIGHT" finds the
// "gltreeheight,10" row.
const Binding* FindBinding(std::string_view tag) {
  const std::string_view key = KeyOf(tag);
  for (const Binding& b : Table) {
    if (EqualNoCase(KeyOf(b.Tag), key)) return &b;
  }
  return nullptr;
}

// Infinite products go to the matching end; NaN fails v > 0 and shows the minimum. Base radius
// (factor 100, range 2-300): 0.015 gives 1.5, rounded to 2; 0.004 gives 0 and is raised to 2.
// Vertical pull has factor -100, so 0.5 shows -50.
int SliderValueFor(const Binding& binding, double field) {
  const double v = field * binding.Factor;
  if (!std::isfinite(v)) return v > 0 ? binding.Maximum : binding.Minimum;
  const double clamped = std::clamp(std::round(v), static_cast<double>(binding.Minimum),
                                    static_cast<double>(binding.Maximum));
  return static_cast<int>(clamped);
}

// No rounding or clamping: vertical pull's -50 gives -50 / -100 = 0.5; Assign rounds later for
// whole-number fields.
double FieldFromSlider(const Binding& binding, int value) {
  return value / binding.Factor;
}

// A divisor of 0, what DivisorOf gives for tags without one, leaves the box empty instead of
// dividing.
std::string ValueBoxText(int value, int divisor) {
  if (divisor <= 0) return {};
  return FormatPlain(static_cast<double>(value) / divisor);
}

std::string StartRangeCaption(double minimum, double maximum) {
  return FormatFixed(minimum, 2) + " - " + FormatFixed(maximum, 2);
}

std::string AngleRangeCaption(double minimum, double maximum) {
  return FormatFixed(minimum, 0) + "\u00b0 - " + FormatFixed(maximum, 0) + "\u00b0";
}

std::string DupesText(int dupes) {
  return std::to_string(dupes);
}

std::string FollowingIterationText(int skipIterations) {
  std::string text = "+";
  text += std::to_string(skipIterations);
  return text;
}

// Only GL, BR and LD redraw; FM, FR and TR keys and keys under two letters give 0. GroupOf drops
// the divisor, so "gltreeheight,10" gives 'G'.
char RedrawAfterStore(std::string_view key) {
  const std::string group = GroupOf(key);
  if (group == "GL") return 'G';
  if (group == "BR") return 'B';
  if (group == "LD") return 'L';
  return 0;
}

// The iteration must fit both IterationCount and the stored vector; the >= 1 test runs first, so
// at.Iteration is positive when compared with the unsigned size().
bool HasIteration(const Tree& tree, const Position& at) {
  return at.Iteration >= 1 && at.Iteration <= tree.IterationCount &&
         at.Iteration <= tree.Iterations.size();
}

// Branch 1 is the base spec, so listed branches run from 2 to BranchSpecCount; the iteration check
// comes first so It only sees a valid index.
bool HasBranch(const Tree& tree, const Position& at) {
  return HasIteration(tree, at) && at.Branch >= 2 &&
         at.Branch <= tree.It(at.Iteration).BranchSpecCount();
}

}  // namespace grove::growth
