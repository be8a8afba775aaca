// Adding, renaming and deleting colour variations, and the names a variation may take.
#include <gtest/gtest.h>

#include "model/templates.h"
#include "model/variation_edits.h"
#include "support/recording_ui.h"
#include "treefile/tree_file.h"

namespace grove {
namespace {

// A tree with the variations named, and one stale slot beyond them as files leave it.
Tree WithVariations(std::vector<std::string> names) {
  Tree t;
  BuildDefaultTree(t);
  t.Variations.clear();
  for (std::size_t i = 0; i < names.size(); ++i) {
    Variation v = GetTemplates().VariationTemplate;
    v.VariationName = names[i];
    // Giving each variation its own leaf Ambient value makes copies tell apart from their
    // originals.
    v.Materials[4].Ambient = static_cast<double>(i) / 10;
    t.Variations.push_back(v);
  }
  // LastVariation is the index of the last name, so an empty list gives -1. The stale slot then
  // sits past it.
  t.LastVariation = static_cast<int32_t>(names.size()) - 1;
  t.Variations.push_back(GetTemplates().VariationTemplate);
  t.Variations.back().VariationName = "Stale";
  return t;
}

TEST(VariationEdits, NamesAVariationMayTake) {
  const Tree t = WithVariations({"Summer", "Autumn"});
  const struct {
    const char* name;
    int v;
    bool ok;
  } cases[] = {
      {"Winter", -1, true},    {"Winter_2", 1, true}, {"autumn", 0, false},
      {"AUTUMN", 1, true},     {"Stale", -1, true},  // beyond the variations in use
      {"Mesh", -1, false},     {"", -1, false},       {"Two words", -1, false},
      {"Herbst-1", -1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VariationNameProblem(t, c.name, c.v).empty(), c.ok) << c.name << " " << c.v;
  }
  // Numbering skips taken names regardless of case: Variation2 and variation3 give Variation4.
  EXPECT_EQ(NewVariationName(t), "Variation2");
  EXPECT_EQ(NewVariationName(WithVariations({"Variation2", "variation3"})), "Variation4");
}

TEST(VariationEdits, AddCopiesRenameAndDeleteKeepTheCountRight) {
  Tree t = WithVariations({"Summer", "Autumn"});
  ASSERT_EQ(VariationCount(t), 2);
  // Copies variation 1 under the new name and returns its index. The copy takes the stale slot
  // instead of adding after it.
  EXPECT_EQ(AddVariation(t, 1, "Winter"), 2);
  EXPECT_EQ(t.LastVariation, 2);
  ASSERT_EQ(t.Variations.size(), 3u) << "the stale slot is gone";
  EXPECT_EQ(t.Variations[2].VariationName, "Winter");
  EXPECT_EQ(t.Variations[2].Materials, t.Variations[1].Materials);

  RenameVariation(t, 2, "Snow");
  EXPECT_EQ(t.Variations[2].VariationName, "Snow");
  RenameVariation(t, 7, "Nothing");  // no such variation: nothing happens

  // Deleting shifts the later variations down one place and lowers LastVariation.
  EXPECT_TRUE(DeleteVariation(t, 0));
  EXPECT_EQ(t.LastVariation, 1);
  ASSERT_EQ(VariationCount(t), 2);
  EXPECT_EQ(t.Variations[0].VariationName, "Autumn");
  EXPECT_EQ(t.Variations[1].VariationName, "Snow");
  EXPECT_TRUE(DeleteVariation(t, 1));
  EXPECT_FALSE(DeleteVariation(t, 0)) << "the only variation stays";
  EXPECT_FALSE(DeleteVariation(t, 5));
  EXPECT_EQ(VariationCount(t), 1);
  EXPECT_EQ(t.Variations[0].VariationName, "Autumn");
}

TEST(VariationEdits, AnAddedVariationSurvivesTheTreeFile) {
  Tree t = WithVariations({"Summer"});
  AddVariation(t, 0, "Autumn");
  t.Variations[1].Materials[4].PlainColour = {0, 0.25, 1};
  const std::string text = TreeFileText(t, {1, 1, 2026});
  Tree loaded;
  BuildDefaultTree(loaded);
  std::string refusal;
  test::RecordingUi ui;
  ASSERT_TRUE(LoadTreeFileText(loaded, ui, text, "autumn.gtf", refusal, false)) << refusal;
  ASSERT_EQ(VariationCount(loaded), 2);
  EXPECT_EQ(loaded.Variations[1].VariationName, "Autumn");
  // Colours come back within one eight-bit step.
  EXPECT_NEAR(loaded.Variations[1].Materials[4].PlainColour[0], 0, 1.0 / 255);
  EXPECT_NEAR(loaded.Variations[1].Materials[4].PlainColour[2], 1, 1.0 / 255);
}

}  // namespace
}  // namespace grove
