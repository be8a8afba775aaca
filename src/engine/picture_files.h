// Pictures in and out of image files: JPEG and PNG bytes decoded into pictures, and pictures
// encoded as PNG for the engine levels' textures.
#pragma once

#include <string>
#include <string_view>

#include "engine/render_port.h"

namespace grove {

// Decodes JPEG or PNG bytes; false (picture empty) when they are neither or are damaged.
bool DecodePicture(std::string_view bytes, Picture& picture);

// The picture as PNG bytes (with alpha).
std::string EncodePng(const Picture& picture);

// The picture scaled to width × height (box filter where it shrinks, bilinear where it grows).
Picture Resized(const Picture& picture, int width, int height);

// Colour of fully transparent pixels filled from their nearest covered neighbours, a few
// pixels out, so that filtering at the edge of a cut-out does not darken it.
void BleedColour(Picture& picture, int rounds);

}  // namespace grove

namespace grove {
// Shrinks a picture drawn at `factor` times the size: alpha the covered share of each
// factor × factor block, colour the mean of its covered pixels.
Picture ShrinkDrawn(const Picture& picture, int factor);
// Alpha made 0 or 255 by error diffusion, so that a material cutting at half alpha still
// covers the share the alpha stood for, wherever it is seen from far enough.
void DitherAlpha(Picture& picture);
inline Picture HalveDrawn(const Picture& picture) {
  return ShrinkDrawn(picture, 2);
}
}  // namespace grove
