// The 128 × 128 RGBA texel buffers of the preview's bark and leaf textures, sampled from
// the editor's pictures. No OpenGL here: the renderer uploads the buffers.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QImage>

#include "model/tree.h"

namespace grove {

inline constexpr int PreviewTextureSize = 128;

// Row by row from the bottom row of the picture, four bytes per texel: red, green, blue,
// alpha. Bark texels are opaque; leaf texels darker than 0.3 (red + green + blue as
// fractions) are transparent, so a dark background around the leaf is cut away. A null
// picture gives an empty buffer.
std::vector<uint8_t> BuildPreviewTexels(const QImage& picture, bool leaf);

// Where the preview takes the trunk (slot 0) and leaf (slot 4) pictures from. By default the
// picture named by the shown variation's texture file of that slot (preview_lists.h); the
// leaf and bark editor installs its own loaded pictures.
using PreviewPictureSource = std::function<QImage(const Tree&, int slot)>;
void SetPreviewPictureSource(PreviewPictureSource source);
QImage PreviewPicture(const Tree& tree, int slot);

}  // namespace grove
