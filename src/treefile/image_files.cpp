/*
 * Finds stored texture images again and works out picture colours. FindFile tries the stored path,
 * then the same file name in the tree file's folder, and logs through the UserInterface what it
 * chose. SplitColour unpacks a packed colour into blue, green and red fractions. AverageColour
 * passes each pixel through SplitColour and averages the bright ones while reporting progress.
 */
#include "treefile/image_files.h"

#include <exception>
#include <filesystem>

#include "model/user_interface.h"

namespace grove {
namespace {

// Only something that exists and is not a directory counts; an empty path or any status error
// gives false instead of throwing.
bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  const auto status = std::filesystem::status(std::filesystem::path(path), ec);
  if (ec) return false;
  return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// Either slash counts, so stored Windows paths split too; npos when there is none.
std::size_t LastSeparator(const std::string& path) {
  return path.find_last_of("/\\");
}

}  // namespace

std::string FindFile(const Tree& tree, UserInterface& ui, const std::string& path,
                     std::string_view kind) {
  if (path.empty()) return {};
  if (FileExists(path)) return path;
  try {
    const std::size_t folderEnd = LastSeparator(tree.FilePath);
    const std::string folder =
        folderEnd == std::string::npos ? std::string() : tree.FilePath.substr(0, folderEnd + 1);
    const std::size_t nameStart = LastSeparator(path);
    const std::string name = nameStart == std::string::npos ? path : path.substr(nameStart + 1);
    const std::string candidate = folder + name;
    // A path ending in a separator yields an empty name, which is never tried.
    if (!name.empty() && FileExists(candidate)) {
      ui.NewMessage("Using file: " + candidate, true);
      ui.NewMessage("Cannot find " + std::string(kind) + ": " + path, false);
      return candidate;
    }
    std::string upper(kind);
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    ui.NewMessage(path, true);
    ui.NewMessage("!!! " + upper + " NOT FOUND !!!", false);
    return {};
  } catch (const std::exception& e) {
    ui.ReportError("FindFile", e.what());
    return {};
  }
}

// Example: 0x00FF8000 has red 0, green 128/255 and blue 1, returned as {1, 0.502, 0}.
std::array<double, 3> SplitColour(int32_t colour) {
  const uint32_t c = static_cast<uint32_t>(colour);
  const double red = static_cast<double>(c & 0xFFu) / 255;
  const double green = static_cast<double>((c >> 8) & 0xFFu) / 255;
  const double blue = static_cast<double>((c >> 16) & 0xFFu) / 255;
  return {blue, green, red};
}

std::array<double, 3> AverageColour(UserInterface& ui, const PixelImage& image, double threshold) {
  ui.SetProgress(0, "Calculating Average Pixel Colour...");
  double red = 0, green = 0, blue = 0;
  long long count = 0;
  const int w = image.Width, h = image.Height;
  // When Pixels is shorter than Width*Height the whole scan is skipped, so the indexing below
  // stays in bounds.
  const bool complete =
      w > 0 && h > 0 &&
      image.Pixels.size() >= static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  if (complete) {
    for (int x = 0; x < w; ++x) {
      ui.SetProgress(100.0f * static_cast<float>(x + 1) / static_cast<float>(w), "");
      for (int y = 0; y < h; ++y) {
        const auto bgr =
            SplitColour(image.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                     static_cast<std::size_t>(x)]);
        // The test is strictly above: with threshold 0, pure black pixels are left out.
        if (0.3 * bgr[2] + 0.5 * bgr[1] + 0.2 * bgr[0] > threshold) {
          red += bgr[2];
          green += bgr[1];
          blue += bgr[0];
          ++count;
        }
      }
    }
  }
  // Called with -1 after the loop, even when nothing was scanned.
  ui.SetProgress(-1, "");
  if (count == 0) return {0, 0, 0};
  const double n = static_cast<double>(count);
  return {blue / n, green / n, red / n};
}

}  // namespace grove
