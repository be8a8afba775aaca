/*
 * Turns a picture into the preview's square texel buffer by sampling one pixel per texel and
 * passing its colour through SplitColour, with leaf texels cut away below a darkness limit. The
 * preview's pictures come through a replaceable source; the default one reads the texture file of
 * the shown material through the program's picture loader.
 */
#include "preview/preview_textures.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "model/material_files.h"
#include "preview/preview_lists.h"
#include "treefile/image_files.h"
#include "treefile/picture_files.h"

namespace grove {

std::vector<uint8_t> BuildPreviewTexels(const QImage& picture, bool leaf) {
  std::vector<uint8_t> texels;
  // A null or empty picture gives an empty buffer rather than texels.
  if (picture.isNull() || picture.width() < 1 || picture.height() < 1) return texels;
  const int n = PreviewTextureSize;
  const long long w = picture.width();
  const long long h = picture.height();
  texels.resize(static_cast<std::size_t>(n) * n * 4);
  for (int j = 0; j < n; ++j) {
    // Row 0 of the texture is the bottom of the picture; a fractional position falls to the
    // pixel it lies in.
    const int y = static_cast<int>((n - 1 - j) * h / n);
    for (int i = 0; i < n; ++i) {
      const int x = static_cast<int>(i * w / n);
      const QRgb p = picture.pixel(x, y);
      // Red goes into the low byte and blue into the high one; the result is read with index 2 as
      // red and 0 as blue.
      const std::array<double, 3> bgr = SplitColour(qRed(p) + 256 * qGreen(p) + 65536 * qBlue(p));
      const double red = bgr[2];
      const double green = bgr[1];
      const double blue = bgr[0];
      uint8_t* t = &texels[(static_cast<std::size_t>(j) * n + i) * 4];
      t[0] = static_cast<uint8_t>(std::lround(red * 255));
      t[1] = static_cast<uint8_t>(std::lround(green * 255));
      t[2] = static_cast<uint8_t>(std::lround(blue * 255));
      // For example, a leaf texel of 0.1, 0.1 and 0.05 sums to 0.25 and becomes transparent.
      t[3] = (leaf && red + green + blue < 0.3) ? 0 : 255;
    }
  }
  return texels;
}

namespace {

// Through the program's one picture reader: regular files only, within its limits.
QImage PictureFromTextureFile(const Tree& tree, int slot) {
  const Material* m = PreviewMaterial(tree, slot);
  PicturePixels picture;
  std::string reason;
  // No material, no texture name or a failed load gives a null picture, and with it an empty texel
  // buffer.
  if (!m || UsedTexture(*m).empty() || !LoadPicture(UsedTexture(*m), picture, reason)) return {};
  QImage image(picture.Width, picture.Height, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    // Row y begins Width pixels per row into the pixel array; four bytes a pixel are copied into
    // each scan line.
    std::memcpy(image.scanLine(y),
                picture.Pixels.data() + static_cast<std::size_t>(y) * picture.Width,
                static_cast<std::size_t>(picture.Width) * 4);
  }
  return image;
}

PreviewPictureSource& Source() {
  // Kept in a function-local static so that an installed source stays in place for every later
  // call.
  static PreviewPictureSource source = PictureFromTextureFile;
  return source;
}

}  // namespace

void SetPreviewPictureSource(PreviewPictureSource source) {
  // An empty source puts the default file reader back.
  Source() = source ? std::move(source) : PreviewPictureSource(PictureFromTextureFile);
}

QImage PreviewPicture(const Tree& tree, int slot) {
  return Source()(tree, slot);
}

}  // namespace grove
