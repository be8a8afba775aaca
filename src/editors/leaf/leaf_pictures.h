// The two picture holders of the leaf and bark editor (the leaf and the bark image) and how
// a material's texture file is (re)loaded into its holder.
#pragma once

#include <QImage>
#include <string>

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
};

// Reads a picture file (any format the image reader knows: JPEG, PNG, BMP, ...). False with
// the reader's reason when the file cannot be decoded.
bool ReadPicture(const std::string& path, QImage& picture, std::string& reason);

// The log line for a file that exists but is no picture this program can read.
void ReportUnreadablePicture(UserInterface& ui, const std::string& path, const std::string& reason);

// The picture as packed colours for AverageColour.
PixelImage ToPixelImage(const QImage& picture);

struct TextureLoad {
  bool loaded = false;     // the material shows its texture
  bool pngExists = false;  // a file "<TextureFile without its last three characters>PNG"
};

// Looks for the material's texture file (FindFile: the stored path, else the same name beside
// the tree file) and loads it into the holder. Found and decoded: TextureFile becomes the
// path where it was found and TextureLoaded yes. Otherwise TextureLoaded is no and the
// material falls back to its plain colour; the stored path stays as it is, so that a file
// that is missing now is still named when the tree is saved (only picking or clearing a
// texture replaces it). A file that exists but cannot be decoded is reported in the log.
// The material is that of the colour variation given (the first one unless named).
TextureLoad LoadTexture(Tree& tree, UserInterface& ui, int slot, QImage& holder, int variation = 0);

// For every colour variation but `shown`: the Leaf and Trunk materials count as loaded
// exactly when their texture file is there and names a picture the reader knows (the
// picture itself is read when the variation is shown). So showing another variation loads
// its pictures without changing any parameter.
void ProbeTextures(Tree& tree, int shown);

}  // namespace grove::leafedit
