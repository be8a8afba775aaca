// Texture pictures as the tree file names them: JPEG and PNG files, whatever their names say.
// Every place that opens a picture (the leaf and bark editor, the preview, the exports that
// copy or embed one) goes through here, so that all of them take and refuse the same files:
// - only a regular file is read, opened without waiting (a FIFO named as a texture cannot
//   stop the program) and only when it is at most PictureFileSizeLimit bytes long;
// - only a picture at most PictureSideLimit pixels wide and high, and of at most
//   PicturePixelLimit pixels in all (so that it takes at most 256 MB once decoded);
// - only a picture that decodes completely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace grove {

inline constexpr std::size_t PictureFileSizeLimit = std::size_t{256} << 20;
inline constexpr int PictureSideLimit = 16384;
inline constexpr std::uint64_t PicturePixelLimit = std::uint64_t{64} << 20;

enum class PictureFormat { Unknown, Jpeg, Png };

// The format the bytes' signature names.
PictureFormat PictureFormatOf(std::string_view bytes);

// A decoded picture: pixel (x, y) at Pixels[y * Width + x], y = 0 at the top, each 0xffRRGGBB.
// A transparent pixel of a PNG file is laid over black, as a leaf picture's background is.
struct PicturePixels {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
};

// The whole file, read as above. False, with the reason in `reason` (one line, without the
// path), when it cannot be opened or read, is not a regular file, or is too large.
bool ReadPictureFile(const std::string& path, std::string& bytes, std::string& reason);

// Decodes a JPEG or PNG picture; with `picture` null the pixels are only checked, one row
// at a time. False, with the reason, for any other file, a picture above the limits or one
// that does not decode.
bool DecodePicture(std::string_view bytes, PicturePixels* picture, std::string& reason);

// ReadPictureFile and DecodePicture: the file as a picture.
bool LoadPicture(const std::string& path, PicturePixels& picture, std::string& reason);

// ReadPictureFile and a checking DecodePicture: the file's bytes, known to be a picture that
// every part of the program takes.
bool ReadCheckedPicture(const std::string& path, std::string& bytes, PictureFormat& format,
                        std::string& reason);

}  // namespace grove
