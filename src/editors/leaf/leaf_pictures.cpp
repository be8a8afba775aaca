/*
 * Reads texture files into the two picture holders, converts a picture to packed colours, and
 * keeps a short list of recent reads so that undo and redo can show a picture again without
 * reading its file. LoadTexture resolves the material of a colour variation, reads and fully
 * decodes its file, and records the outcome in the material's TextureLoaded flag, the slot's
 * holder and the recent list. RecallTexture looks in that list first and calls LoadTexture only
 * for a path it does not hold. ProbeTextures sets TextureLoaded for every variation but the shown
 * one by checking each file's format without decoding it.
 */
#include "editors/leaf/leaf_pictures.h"

#include <cstring>

#include "editors/leaf/leaf_bindings.h"
#include "model/material_files.h"
#include "model/user_interface.h"
#include "model/variation_edits.h"
#include "treefile/picture_files.h"

namespace grove::leafedit {

// Any slot other than LeafSlot gets the trunk holder.
QImage& LeafPictures::ForSlot(int slot) {
  return slot == LeafSlot ? leaf : trunk;
}

bool ReadPicture(const std::string& path, QImage& picture, std::string& reason) {
  // Pictures are taken as the file stores them (no rotation from camera tags).
  PicturePixels read;
  if (!LoadPicture(path, read, reason)) return false;
  // Each image row is filled from element y * Width of read.Pixels, copying Width pixels of 4
  // bytes through scanLine, one row at a time.
  QImage image(read.Width, read.Height, QImage::Format_RGB32);
  if (image.isNull()) {
    reason = "not enough memory for the picture";
    return false;
  }
  for (int y = 0; y < read.Height; ++y) {
    std::memcpy(image.scanLine(y), read.Pixels.data() + static_cast<std::size_t>(y) * read.Width,
                static_cast<std::size_t>(read.Width) * 4);
  }
  // The caller's picture is replaced only after a complete read, so a failed read leaves it as it
  // was.
  picture = std::move(image);
  return true;
}

void ReportUnreadablePicture(UserInterface& ui, const std::string& path,
                             const std::string& reason) {
  ui.NewMessage("Cannot read picture: " + path + " (" + reason + ")", true);
}

// A null picture gives an empty PixelImage; otherwise each pixel becomes red + 256 green + 65536
// blue, e.g. (10, 20, 30) gives 10 + 5120 + 1966080 = 1971210.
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

TextureLoad LoadTexture(Tree& tree, UserInterface& ui, int slot, LeafPictures& pictures,
                        int variation) {
  TextureLoad result;
  // A variation out of range returns loaded and pngExists both false and changes neither the tree
  // nor the holders.
  if (variation < 0 || static_cast<std::size_t>(variation) >= tree.Variations.size()) {
    return result;
  }
  Material& m = tree.Variations[static_cast<std::size_t>(variation)]
                    .Materials[static_cast<std::size_t>(slot)];
  const std::string path = UsedTexture(m);
  // With no path the holder keeps its old picture; only the flag says it is not shown.
  if (path.empty()) {
    m.TextureLoaded = false;
    return result;
  }
  QImage picture;
  std::string reason;
  if (!ReadPicture(path, picture, reason)) {
    ReportUnreadablePicture(ui, path, reason);
    m.TextureLoaded = false;
    return result;
  }
  // The holder and the recent list change only on a successful read.
  m.TextureLoaded = true;
  pictures.ForSlot(slot) = picture;
  result.loaded = true;
  result.pngExists = ExistingPngFileFor(path).has_value();
  auto& lately = pictures.lately;
  // Any earlier entry for the same path is dropped, so each path is held once and the newest is
  // last; a seventh entry pushes the size to 7 and the oldest, at the front, is erased.
  std::erase_if(lately, [&](const LeafPictures::Read& r) { return r.path == path; });
  lately.push_back({path, picture, result.pngExists});
  if (lately.size() > LeafPictures::LatelyLimit) lately.erase(lately.begin());
  return result;
}

TextureLoad RecallTexture(Tree& tree, UserInterface& ui, int slot, LeafPictures& pictures,
                          int variation) {
  TextureLoad result;
  if (variation < 0 || static_cast<std::size_t>(variation) >= tree.Variations.size()) {
    return result;
  }
  const Material& m = tree.Variations[static_cast<std::size_t>(variation)]
                          .Materials[static_cast<std::size_t>(slot)];
  const std::string& path = UsedTexture(m);
  // A material not marked loaded yields nothing, and no file is read.
  if (path.empty() || !m.TextureLoaded) return result;
  for (const LeafPictures::Read& r : pictures.lately) {
    if (r.path != path) continue;
    pictures.ForSlot(slot) = r.picture;
    // Taken from the list, the tree is untouched and TextureLoaded stays true.
    return {true, r.pngExists};
  }
  // A path not in the list is read in full, which can clear TextureLoaded.
  return LoadTexture(tree, ui, slot, pictures, variation);
}

void ProbeTextures(Tree& tree, int shown) {
  const int count = VariationCount(tree);
  for (int v = 0; v < count; ++v) {
    if (v == shown) continue;
    for (const int slot : {LeafSlot, TrunkSlot}) {
      Material& m =
          tree.Variations[static_cast<std::size_t>(v)].Materials[static_cast<std::size_t>(slot)];
      const std::string& file = UsedTexture(m);
      std::string bytes;
      std::string reason;
      // Only the file's bytes are read and their format recognised; the shown variation is skipped
      // because LoadTexture decodes it.
      m.TextureLoaded = !file.empty() && ReadPictureFile(file, bytes, reason) &&
                        PictureFormatOf(bytes) != PictureFormat::Unknown;
    }
  }
}

}  // namespace grove::leafedit
