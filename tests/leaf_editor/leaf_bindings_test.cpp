// How the leaf editor's controls map onto the tree's fields.
#include <gtest/gtest.h>

#include <cmath>

#include "editors/leaf/leaf_bindings.h"
#include "model/templates.h"

namespace grove::leafedit {
namespace {

// PngFileFor swaps the last three characters for "PNG", whatever they are: "leaf.jpeg" ends in
// "peg" and gives "leaf.jPNG", and "a.jp" ends in ".jp" and gives "aPNG". Names of three
// characters or fewer give no name.
TEST(LeafBindings, UsePngName) {
  struct Case {
    std::string texture;
    std::optional<std::string> png;
  };
  const Case cases[] = {
      {"C:\\t\\oak.jpg", "C:\\t\\oak.PNG"},
      {"/home/u/leaf.jpeg", "/home/u/leaf.jPNG"},
      {"a.jp", "aPNG"},
      {"abc", std::nullopt},
      {"ab", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture);
    EXPECT_EQ(PngFileFor(c.texture), c.png);
  }
}

// The position is the field times the scale, rounded and clamped to the slider's range: 0.123 ×
// 100 = 12.3 gives 12, 0.125 × 100 = 12.5 gives 13, 5000 clamps to 1000, 3 to 20 and -0.5 to 0,
// and NaN lands on the minimum.
TEST(LeafBindings, SliderPositionsShowFieldsWithoutTouchingThem) {
  struct Case {
    double field, scale;
    int minimum, maximum, position;
  };
  const Case cases[] = {
      {0.123, 100, 0, 100, 12},  {0.125, 100, 0, 100, 13},       {250, 1, 20, 1000, 250},
      {5000, 1, 20, 1000, 1000}, {3, 1, 20, 1000, 20},           {-0.5, 100, 0, 100, 0},
      {2.0, 100, 0, 100, 100},   {std::nan(""), 100, 0, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(SliderPosition(c.field, c.scale, c.minimum, c.maximum), c.position);
  }
  // The text is the position divided by the scale: 25 / 10 shows as 2.5, and a whole result shows
  // no decimals.
  EXPECT_EQ(SliderValueText(250, 1), "250");
  EXPECT_EQ(SliderValueText(25, 10), "2.5");
}

TEST(LeafBindings, TagsFindTheirFields) {
  Tree tree;
  BuildDefaultTree(tree);
  // A tag is a key, optionally followed by a comma and a divisor; the key is lower-cased, and a
  // missing, non-numeric or zero divisor gives no divisor.
  EXPECT_EQ(TagKey("lfsize,1"), "lfsize");
  EXPECT_EQ(TagKey("LFSizeVar"), "lfsizevar");
  EXPECT_EQ(TagDivisor("lfsize,1"), 1.0);
  EXPECT_EQ(TagDivisor("lfsize"), std::nullopt);
  EXPECT_EQ(TagDivisor("lfsize,x"), std::nullopt);
  EXPECT_EQ(TagDivisor("lfsize,0"), std::nullopt);

  struct Case {
    const char* key;
    double* field;
    double scale;
  };
  // References into the tree, so each expected field is compared by address with what
  // SliderFieldFor returns.
  Material& leaf = LeafMaterial(tree);
  Material& trunk = TrunkMaterial(tree);
  const Case cases[] = {
      {"lfsize", &tree.It(1).LeafScale, 1},
      {"lfsizevar", &tree.It(1).LeafScaleVar, 100},
      {"lfcurvature", &tree.It(1).LeafCurvature, 100},
      {"lfshininesstop", &leaf.Shininess, 100},
      {"lfdiffusetop", &leaf.Diffuse, 100},
      {"lfambienttop", &leaf.Ambient, 100},
      {"lfshininessbottom", &leaf.Shininess2, 100},
      {"lfdiffusebottom", &leaf.Diffuse2, 100},
      {"lfambientbottom", &leaf.Ambient2, 100},
      {"trroughness", &trunk.NormalAmount, 100},
      {"trambient", &trunk.Ambient, 100},
      {"trdiffuse", &trunk.Diffuse, 100},
      {"trshininess", &trunk.Shininess, 100},
      {"lfcolour", nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const SliderField f = SliderFieldFor(tree, c.key);
    EXPECT_EQ(f.field, c.field);
    // The scale is only checked when a field was found; lfcolour has none.
    if (c.field) {
      EXPECT_EQ(f.scale, c.scale);
    }
  }
  EXPECT_EQ(CheckFieldFor(tree, "lfhasunderside"), &leaf.HasUnderside);
  EXPECT_EQ(CheckFieldFor(tree, "lfdoubleilluminate"), &leaf.DoubleIlluminate);
  EXPECT_EQ(CheckFieldFor(tree, "lfusepng"), nullptr);

  // The path is shown only while TextureLoaded is set, whatever TextureFile holds.
  leaf.TextureFile = "/t/oak.jpg";
  leaf.TextureLoaded = false;
  EXPECT_EQ(TextureFileText(leaf), "(Use plain colour)");
  leaf.TextureLoaded = true;
  EXPECT_EQ(TextureFileText(leaf), "/t/oak.jpg");
}

}  // namespace
}  // namespace grove::leafedit
