/*
 * For the lifetime of a UsableTextures object, every texture or PNG file of the chosen variations
 * that ReadCheckedPicture rejects is marked missing, and the destructor restores each mark it
 * changed. Results are cached per path, so a file that several materials share is read and
 * reported only once.
 */
#include "export/export_textures.h"

#include <algorithm>
#include <map>
#include <string>

#include "model/material_files.h"
#include "treefile/picture_files.h"

namespace grove {

UsableTextures::UsableTextures(Tree& tree, UserInterface& ui, int firstVariation,
                               int lastVariation) {
  std::map<std::string, bool> checked;  // path → usable
  // Clamps the range to the variations that exist: a first below 0 starts at 0 and a last beyond
  // the list stops at its end. A first after last checks nothing.
  const int last = std::min(lastVariation, static_cast<int>(tree.Variations.size()) - 1);
  for (int v = std::max(firstVariation, 0); v <= last; ++v) {
    for (Material& m : tree.Variations[static_cast<std::size_t>(v)].Materials) {
      for (auto [file, missing] :
           {std::pair{&m.TextureFile, &m.TextureMissing}, std::pair{&m.PNGFile, &m.PNGMissing}}) {
        if (*missing || file->empty()) continue;
        auto known = checked.find(*file);
        if (known == checked.end()) {
          std::string bytes, reason;
          PictureFormat format = PictureFormat::Unknown;
          const bool usable = ReadCheckedPicture(*file, bytes, format, reason);
          if (!usable) {
            ui.NewMessage("Cannot use the texture " + *file + ": " + reason +
                              " - its plain colour is exported instead.",
                          true);
          }
          known = checked.emplace(*file, usable).first;
        }
        if (known->second) continue;
        marked_.emplace_back(missing, *missing);
        *missing = true;
      }
    }
  }
}

UsableTextures::~UsableTextures() {
  for (auto [mark, old] : marked_) *mark = old;
}

}  // namespace grove
