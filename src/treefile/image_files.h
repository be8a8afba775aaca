// Texture image files and colours: finding a stored image again after the tree file moved,
// splitting packed colours, and the average colour of a picture.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/tree.h"

namespace grove {

class UserInterface;

// The path under which a stored image file is found again: the path itself when a file is
// there; else a file of the same name in the folder of the tree's FilePath (both slashes and
// backslashes separate folders, so C:\trees\bark.jpg is looked for as bark.jpg beside the
// tree file); else the empty text. Says in the log what it did; `kind` names the file in
// the messages ("File"). Paths are used byte for byte as stored.
std::string FindFile(const Tree& tree, UserInterface& ui, const std::string& path,
                     std::string_view kind);

// Packed colour (red + 256 green + 65536 blue) to fractions 0..1 in the order blue, green,
// red. Bits above the third byte are ignored.
std::array<double, 3> SplitColour(int32_t colour);

// A picture as packed colours, pixel (x, y) at Pixels[y * Width + x], y = 0 at the top.
struct PixelImage {
  int Width = 0;
  int Height = 0;
  std::vector<int32_t> Pixels;
};

// The mean colour (blue, green, red fractions) of the pixels whose brightness
// 0.3 red + 0.5 green + 0.2 blue lies above `threshold`, with progress per column. A picture
// without any such pixel (or without pixels) gives black.
std::array<double, 3> AverageColour(UserInterface& ui, const PixelImage& image, double threshold);

}  // namespace grove
