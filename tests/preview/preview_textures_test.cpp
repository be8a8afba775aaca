// The texel buffers sampled from the editor's pictures.
#include <gtest/gtest.h>

#include <QImage>

#include "preview/preview_textures.h"

namespace grove {
namespace {

const uint8_t* Texel(const std::vector<uint8_t>& t, int i, int j) {
  return &t[(static_cast<std::size_t>(j) * PreviewTextureSize + i) * 4];
}

TEST(PreviewTexels, BottomRowFirstAndDarkLeafBackgroundTransparent) {
  // Top half black, bottom half a leaf green; a dark-but-not-black strip in the top-left.
  QImage picture(64, 32, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 0));
  for (int y = 16; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(40, 180, 20));
  }
  for (int y = 0; y < 4; ++y) picture.setPixel(0, y, qRgb(30, 30, 17));  // sum 77/255 > 0.3
  for (int y = 4; y < 8; ++y) picture.setPixel(0, y, qRgb(30, 30, 16));  // sum 76/255 < 0.3

  const std::vector<uint8_t> leaf = BuildPreviewTexels(picture, true);
  ASSERT_EQ(leaf.size(), 128u * 128u * 4u);
  // Texture row 0 is the bottom of the picture.
  EXPECT_EQ(std::vector<uint8_t>(Texel(leaf, 5, 0), Texel(leaf, 5, 0) + 4),
            (std::vector<uint8_t>{40, 180, 20, 255}));
  EXPECT_EQ(Texel(leaf, 5, 127)[3], 0);    // black background: transparent
  EXPECT_EQ(Texel(leaf, 0, 127)[3], 255);  // picture row 0: just bright enough
  EXPECT_EQ(Texel(leaf, 0, 127)[0], 30);
  EXPECT_EQ(Texel(leaf, 0, 110)[3], 0);  // texel row 110 samples picture row 4
  // Column i samples pixel i × W / 128.
  EXPECT_EQ(Texel(leaf, 1, 127)[3], 255);
  EXPECT_EQ(Texel(leaf, 2, 127)[3], 0);

  const std::vector<uint8_t> bark = BuildPreviewTexels(picture, false);
  EXPECT_EQ(Texel(bark, 5, 127)[3], 255);  // bark is always opaque
  EXPECT_EQ(Texel(bark, 5, 127)[0], 0);
}

TEST(PreviewTexels, MissingPictureGivesNoTexels) {
  EXPECT_TRUE(BuildPreviewTexels(QImage(), true).empty());
}

}  // namespace
}  // namespace grove
