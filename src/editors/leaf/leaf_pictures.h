// The two picture holders of the leaf and bark editor (the leaf and the bark image) and how
// a material's texture file is (re)loaded into its holder.
#pragma once

#include <QImage>
#include <string>
#include <utility>
#include <vector>

#include "model/tree.h"
#include "treefile/image_files.h"

namespace grove {
class UserInterface;
}

namespace grove::leafedit {

// Each holds its picture at its natural size. A holder keeps its old picture when a load
// finds nothing; nothing uses it while the material's TextureLoaded is no.
struct LeafPictures {
  QImage leaf;
  QImage trunk;
  QImage& ForSlot(int slot);
  // The pictures read lately with their paths and whether their PNG companion was there, so
  // that an undo or a redo shows a picture again without reading its file.
  struct Read {
    std::string path;
    QImage picture;
    bool pngExists = false;
  };
  std::vector<Read> lately;  // newest last, at most LatelyLimit
  static constexpr std::size_t LatelyLimit = 6;
};

// Reads a picture file: a JPEG or PNG file, through the program's one picture reader (regular
// files only, within the size limits, decoded completely). False with the reason when the
// file cannot be used.
bool ReadPicture(const std::string& path, QImage& picture, std::string& reason);

// The log line for a file that exists but is no picture this program can read.
void ReportUnreadablePicture(UserInterface& ui, const std::string& path, const std::string& reason);

// The picture as packed colours for AverageColour.
PixelImage ToPixelImage(const QImage& picture);

struct TextureLoad {
  bool loaded = false;     // the material shows its texture
  bool pngExists = false;  // a file "<TextureFile without its last three characters>PNG"
};

// Loads the material's texture file into its holder. The tree file's reader has already looked
// for it (and logged a missing one, once); a texture it did not find (TextureMissing) is not
// looked for again. Read and decoded: TextureLoaded yes. Otherwise TextureLoaded is no and
// the material falls back to its plain colour; the stored path stays as it is, so that a file
// that is missing now is still named when the tree is saved (only picking or clearing a
// texture replaces it). A file that exists but cannot be used is reported in the log.
// The material is that of the colour variation given (the first one unless named).
TextureLoad LoadTexture(Tree& tree, UserInterface& ui, int slot, LeafPictures& pictures,
                        int variation = 0);

// After an undo or a redo: the holder shows the material's texture again, taken from the
// pictures read lately (a picture never read in this session is loaded as above). The tree
// is not changed.
TextureLoad RecallTexture(Tree& tree, UserInterface& ui, int slot, LeafPictures& pictures,
                          int variation = 0);

// For every colour variation but `shown`: the Leaf and Trunk materials count as loaded
// exactly when their texture file is a regular file within the picture limits in a format
// the reader knows (the picture itself is decoded when the variation is shown). So showing
// another variation loads its pictures without changing any parameter.
void ProbeTextures(Tree& tree, int shown);

}  // namespace grove::leafedit
