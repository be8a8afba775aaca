// libFuzzer target for the picture reader: any bytes named as a texture must decode or be
// refused without a crash, leak or hang; checking and decoding agree, and a decoded picture
// lies within the limits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "treefile/picture_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  grove::PicturePixels picture;
  std::string decodeReason, checkReason;
  const bool decoded = grove::DecodePicture(bytes, &picture, decodeReason);
  const bool checked = grove::DecodePicture(bytes, nullptr, checkReason);
  if (decoded != checked) {
    std::fprintf(stderr, "decoding (%s) and checking (%s) disagree\n", decodeReason.c_str(),
                 checkReason.c_str());
    std::abort();
  }
  if (!decoded) {
    if (decodeReason.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (picture.Width < 1 || picture.Height < 1 || picture.Width > grove::PictureSideLimit ||
      picture.Height > grove::PictureSideLimit ||
      static_cast<uint64_t>(picture.Width) * static_cast<uint64_t>(picture.Height) >
          grove::PicturePixelLimit ||
      picture.Pixels.size() !=
          static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height))
    std::abort();
  for (uint32_t p : picture.Pixels)
    if ((p >> 24) != 0xff) std::abort();  // every pixel opaque
  return 0;
}
