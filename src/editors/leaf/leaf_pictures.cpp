#include "editors/leaf/leaf_pictures.h"

#include <QFileInfo>
#include <QImageReader>

#include "editors/leaf/leaf_bindings.h"
#include "model/material_files.h"
#include "model/user_interface.h"
#include "model/variation_edits.h"

namespace grove::leafedit {

QImage& LeafPictures::ForSlot(int slot) {
  return slot == LeafSlot ? leaf : trunk;
}

bool ReadPicture(const std::string& path, QImage& picture, std::string& reason) {
  QImageReader reader(QString::fromStdString(path));
  // Pictures are stored as the file says (no rotation from camera tags).
  reader.setAutoTransform(false);
  QImage read = reader.read();
  if (read.isNull()) {
    reason = reader.errorString().toStdString();
    return false;
  }
  picture = read.convertToFormat(QImage::Format_RGB32);
  return true;
}

void ReportUnreadablePicture(UserInterface& ui, const std::string& path,
                             const std::string& reason) {
  ui.NewMessage("Cannot read picture: " + path + " (" + reason + ")", true);
}

PixelImage ToPixelImage(const QImage& picture) {
  PixelImage image;
  if (picture.isNull()) return image;
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  image.Width = rgb.width();
  image.Height = rgb.height();
  image.Pixels.resize(static_cast<std::size_t>(image.Width) *
                      static_cast<std::size_t>(image.Height));
  for (int y = 0; y < image.Height; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < image.Width; ++x) {
      const QRgb p = line[x];
      image.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width) +
                   static_cast<std::size_t>(x)] = qRed(p) + 256 * qGreen(p) + 65536 * qBlue(p);
    }
  }
  return image;
}

TextureLoad LoadTexture(Tree& tree, UserInterface& ui, int slot, QImage& holder, int variation) {
  TextureLoad result;
  if (variation < 0 || static_cast<std::size_t>(variation) >= tree.Variations.size()) {
    return result;
  }
  Material& m = tree.Variations[static_cast<std::size_t>(variation)]
                    .Materials[static_cast<std::size_t>(slot)];
  const std::string found = FindFile(tree, ui, m.TextureFile, "File");
  if (found.empty()) {
    m.TextureLoaded = false;
    return result;
  }
  QImage picture;
  std::string reason;
  if (!ReadPicture(found, picture, reason)) {
    ReportUnreadablePicture(ui, found, reason);
    m.TextureLoaded = false;
    return result;
  }
  m.TextureFile = found;
  m.TextureLoaded = true;
  holder = picture;
  result.loaded = true;
  if (const auto png = PngFileFor(found)) {
    const QFileInfo info(QString::fromStdString(*png));
    result.pngExists = info.exists() && info.isFile();
  }
  return result;
}

void ProbeTextures(Tree& tree, int shown) {
  const int count = VariationCount(tree);
  for (int v = 0; v < count; ++v) {
    if (v == shown) continue;
    for (const int slot : {LeafSlot, TrunkSlot}) {
      Material& m =
          tree.Variations[static_cast<std::size_t>(v)].Materials[static_cast<std::size_t>(slot)];
      const std::string& file = UsedTexture(m);
      m.TextureLoaded = !file.empty() && QImageReader(QString::fromStdString(file)).canRead();
    }
  }
}

}  // namespace grove::leafedit
