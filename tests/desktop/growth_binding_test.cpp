// The binding table of the growth settings window and its plain rules, without a window.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "editors/growth/control_binding.h"
#include "editors/growth/copy_switches.h"
#include "model/templates.h"

namespace grove::growth {
namespace {

// Looks a binding up by key and records a failure naming the key when it is absent.
const Binding& Get(std::string_view key) {
  const Binding* b = FindBinding(key);
  EXPECT_NE(b, nullptr) << key;
  return *b;
}

TEST(GrowthBinding, DefaultTreeShowsTheDesignedSliderPositionsAndBoxes) {
  Tree tree;
  BuildDefaultTree(tree);
  // Every row reads its field from the default tree at the same position.
  const Position at{1, 2};
  const struct {
    const char* key;
    int slider;
    const char* box;
  } cases[] = {{"gltreeheight", 100, "10"},
               {"gltreebaseradius", 50, "0.5"},
               {"gltreetipradius", 10, "10"},
               {"glflutecount", 4, "4"}};
  for (const auto& c : cases) {
    const Binding& b = Get(c.key);
    // The tree field is mapped to a slider position, and that position to the box text; for
    // example gltreeheight, with divisor 10 from its tag, reads as slider 100 and shows "10".
    const int v = SliderValueFor(b, b.Read(tree, at));
    EXPECT_EQ(v, c.slider) << c.key;
    EXPECT_EQ(ValueBoxText(v, DivisorOf(b.Tag)), c.box) << c.key;
  }
}

// brverticalpull runs backwards: slider -100 stores 1 and slider 100 stores -1. gltreeheight 510
// stores 51 and shows "51".
TEST(GrowthBinding, SliderValuesTurnIntoFieldsAndBoxTexts) {
  const struct {
    const char* key;
    int value;
    double field;
    const char* box;
  } cases[] = {
      {"ldsidecount", 15, 15, "1.5"},       {"brverticalpull", -100, 1, ""},
      {"brverticalpull", 100, -1, ""},      {"frfractallimit", 40, 0.08, ""},
      {"gltreeheight", 510, 51, "51"},      {"gltreebaseradius", 7, 0.07, "0.07"},
      {"ldleafdirection", -80, -80, "-80"}, {"frverticaldirection", 100, 1, ""},
      {"glmeshdeviation", 35, 0.35, "35"},  {"glgrowthbelowgrnd", 30, 0.3, ""},
  };
  for (const auto& c : cases) {
    const Binding& b = Get(c.key);
    EXPECT_EQ(FieldFromSlider(b, c.value), c.field) << c.key << " " << c.value;
    EXPECT_EQ(ValueBoxText(c.value, DivisorOf(b.Tag)), c.box) << c.key;
  }
}

TEST(GrowthBinding, EveryGridValueOfEverySliderShowsBackAtItsOwnPosition) {
  Tree tree;
  BuildDefaultTree(tree);
  // Only slider bindings that have a Read are checked, each over its whole range from Minimum to
  // Maximum.
  for (const Binding& b : Bindings()) {
    if (!b.Read || (b.Kind != ControlKind::Slider && b.Kind != ControlKind::VerticalSlider))
      continue;
    EXPECT_LT(b.Minimum, b.Maximum) << b.Tag;
    for (int v = b.Minimum; v <= b.Maximum; ++v) {
      const Position at{2, 2};
      b.Write(tree, at, FieldFromSlider(b, v));
      // The position is written and read back at {2,2}; ASSERT stops at the first slider that
      // lands elsewhere, because later values would repeat the same error.
      ASSERT_EQ(SliderValueFor(b, b.Read(tree, at)), v) << b.Tag;
    }
  }
}

// Out-of-range fields clamp to the slider ends: gltreeheight 600 and 1e300 show 510, and -3 and
// NaN show 10. Off-grid fields round: 10.04 shows 100, and pull 0.333 shows -33 because the pull
// slider is inverted.
TEST(GrowthBinding, FieldsOffTheGridOrOutOfRangeShowClampedAndRounded) {
  const Binding& height = Get("gltreeheight");
  const Binding& pull = Get("brverticalpull");
  const struct {
    const Binding* b;
    double field;
    int shown;
  } cases[] = {{&height, 10.04, 100}, {&height, 600, 510},
               {&height, -3, 10},     {&height, 1e300, 510},
               {&pull, 2, -100},      {&pull, -7, 100},
               {&pull, 0.333, -33},   {&height, std::numeric_limits<double>::quiet_NaN(), 10}};
  for (const auto& c : cases) EXPECT_EQ(SliderValueFor(*c.b, c.field), c.shown) << c.field;
}

// KeyOf drops the ",divisor" suffix, and DivisorOf gives 0 when there is none. GroupOf upper-cases
// the first two letters and gives "" for a one-letter tag. FindBinding ignores case and any
// suffix.
TEST(GrowthBinding, TagsNameKeyGroupAndDivisor) {
  EXPECT_EQ(KeyOf("gltreeheight,10"), "gltreeheight");
  EXPECT_EQ(DivisorOf("gltreeheight,10"), 10);
  EXPECT_EQ(DivisorOf("brstartvar"), 0);
  EXPECT_EQ(GroupOf("ldSideCount,10"), "LD");
  EXPECT_EQ(GroupOf("g"), "");
  EXPECT_EQ(FindBinding("GLTREEHEIGHT"), FindBinding("gltreeheight,99"));
  EXPECT_EQ(FindBinding("lfleafscale"), nullptr);
  EXPECT_EQ(FindBinding(""), nullptr);
  std::set<std::string_view> keys;
  // set::insert returns false for a key already present, so a repeated key in the table fails
  // here.
  for (const Binding& b : Bindings()) EXPECT_TRUE(keys.insert(KeyOf(b.Tag)).second) << b.Tag;
  // The letter returned tells which redraw follows a stored value; framount returns 0.
  EXPECT_EQ(RedrawAfterStore("glflutecount"), 'G');
  EXPECT_EQ(RedrawAfterStore("brlength"), 'B');
  EXPECT_EQ(RedrawAfterStore("ldtipcount"), 'L');
  EXPECT_EQ(RedrawAfterStore("framount"), 0);
}

// Start ranges use two decimals, angles end in a degree sign, and the following iteration gets a
// leading plus.
TEST(GrowthBinding, CaptionsOfTheBranchesPage) {
  EXPECT_EQ(StartRangeCaption(0.2, 0.9), "0.20 - 0.90");
  EXPECT_EQ(StartRangeCaption(0, 1), "0.00 - 1.00");
  EXPECT_EQ(AngleRangeCaption(30, 60), "30\u00b0 - 60\u00b0");
  EXPECT_EQ(AngleRangeCaption(170, 190), "170\u00b0 - 190\u00b0");
  EXPECT_EQ(FollowingIterationText(2), "+2");
  EXPECT_EQ(DupesText(3), "3");
}

// Every case assumes 5 iterations; at iteration 1 each group gives {false, false, true} whatever
// the flag.
TEST(GrowthCopySwitches, BoxAndGroupByIteration) {
  using enum CopyGroup;
  const struct {
    CopyGroup group;
    int iteration;
    bool flag;
    CopySwitchState shown;
  } cases[] = {
      {Branches, 1, true, {false, false, true}},
      {LeafDistribution, 1, true, {false, false, true}},
      {Fractal, 1, false, {false, false, true}},
      {Branches, 5, false, {false, false, false}},
      {LeafDistribution, 5, true, {true, true, false}},
      {Fractal, 5, false, {false, true, true}},
      {Branches, 3, true, {true, true, false}},
      {Branches, 3, false, {false, true, true}},
      {Fractal, 3, true, {true, true, false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownCopySwitch(c.group, c.iteration, 5, c.flag), c.shown)
        << static_cast<int>(c.group) << " " << c.iteration;
  }
}

TEST(GrowthCopySwitches, TickingCopiesDownAndIterationOneUndoesTheClick) {
  Tree tree;
  BuildDefaultTree(tree);
  // Clears the segment copy flags from iteration 2 up, so only iteration 4's flag and the tick
  // below decide what copies.
  for (int i = 2; i <= tree.IterationCount; ++i) tree.It(i).CopySegment = false;
  tree.It(2).BranchSpecs[2].Length = 0.123;
  tree.It(4).CopySegment = true;
  // Ticking at iteration 3 copies iteration 2's specs, marked by the 0.123 length, into 3, and
  // onward into 4 because 4 already copies.
  EXPECT_EQ(StoreCopySwitch(tree, CopyGroup::Branches, 3, true),
            (CopySwitchState{true, true, false}));
  EXPECT_TRUE(tree.It(3).CopySegment);
  EXPECT_EQ(tree.It(3).BranchSpecs, tree.It(2).BranchSpecs);
  EXPECT_EQ(tree.It(4).BranchSpecs, tree.It(2).BranchSpecs);

  // At iteration 1 there is nothing above to copy from, so the tick is undone and CopyFractal
  // stays false.
  EXPECT_EQ(StoreCopySwitch(tree, CopyGroup::Fractal, 1, true),
            (CopySwitchState{false, false, true}));
  EXPECT_FALSE(tree.It(1).CopyFractal);

  tree.It(2).CopyFractal = false;
  tree.It(2).FractalAmount = 0.9;
  // Ticking the fractal copy at 3 takes iteration 2's amount of 0.9; unticking then clears the
  // flag.
  StoreCopySwitch(tree, CopyGroup::Fractal, 3, true);
  EXPECT_EQ(tree.It(3).FractalAmount, 0.9);
  StoreCopySwitch(tree, CopyGroup::Fractal, 3, false);
  EXPECT_FALSE(tree.It(3).CopyFractal);
}

}  // namespace
}  // namespace grove::growth
