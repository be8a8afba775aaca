/*
 * Converts between Picture and image bytes and prepares pictures for cut-out textures. Decoding
 * reads the header with stb first to bound the size, then decodes with four channels forced;
 * encoding writes PNG through libpng into a string by a write callback. The pixel helpers work on
 * unpremultiplied RGBA rows from the top, either in place or into a new picture.
 */
#include "engine/picture_files.h"

#include <png.h>

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace grove {

bool DecodePicture(std::string_view bytes, Picture& picture) {
  // Cleared first, so every false return leaves the picture empty.
  picture = Picture();
  // stb takes the length as int, so a longer input is refused rather than cut short.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
  int w = 0, h = 0, channels = 0;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  if (!stbi_info_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels)) return false;
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;  // refuses a decompression bomb
  stbi_uc* pixels =
      stbi_load_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (pixels == nullptr) return false;
  picture = Picture(w, h);
  // w and h are those stb returned, so its buffer is w × h × 4 bytes, the size of the new picture.
  std::memcpy(picture.Rgba.data(), pixels, picture.Rgba.size());
  stbi_image_free(pixels);
  return true;
}

namespace {

// libpng's write callback: the io pointer is the output string given to png_set_write_fn.
void AppendPng(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

// Nothing to flush, since every byte goes straight into the string.
void FlushPng(png_structp) {}

}  // namespace

std::string EncodePng(const Picture& picture) {
  if (picture.Width <= 0 || picture.Height <= 0) return {};
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here; both structures are freed and an empty string
  // returned.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, AppendPng, FlushPng);
  // zlib's fast level with the row filters chosen row by row: about two and a half times as
  // fast as stb's encoder on the impostor's pictures, and a fifth smaller.
  png_set_compression_level(png, 3);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width),
               static_cast<png_uint_32>(picture.Height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows go out top first, which is Picture's own row order.
  const std::size_t row = static_cast<std::size_t>(picture.Width) * 4;
  for (int y = 0; y < picture.Height; ++y) {
    png_write_row(png, picture.Rgba.data() + static_cast<std::size_t>(y) * row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

Picture Resized(const Picture& picture, int width, int height) {
  Picture out(width, height);
  if (picture.Width <= 0 || picture.Height <= 0) return out;
  // Four channels with alpha in channel 3, linear colour space and clamped edges.
  stbir_resize_uint8_generic(picture.Rgba.data(), picture.Width, picture.Height, picture.Width * 4,
                             out.Rgba.data(), width, height, width * 4, 4, 3, 0, STBIR_EDGE_CLAMP,
                             STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr);
  return out;
}

void BleedColour(Picture& picture, int rounds) {
  const int w = picture.Width, h = picture.Height;
  for (int round = 0; round < rounds; ++round) {
    // Each round reads the old picture and writes a copy, so colour spreads one pixel per round
    // instead of sweeping across in a single pass.
    Picture next = picture;
    bool changed = false;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Only fully transparent pixels are filled.
        if (picture.At(x, y)[3] != 0) continue;
        int sum[3] = {0, 0, 0}, n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const uint8_t* q = picture.At(nx, ny);
            // A transparent neighbour counts once it has colour, which includes pixels filled in
            // earlier rounds.
            if (q[3] == 0 && !(q[0] | q[1] | q[2])) continue;
            for (int c = 0; c < 3; ++c) sum[c] += q[c];
            ++n;
          }
        }
        if (n == 0) continue;
        uint8_t* p = next.At(x, y);
        // A transparent pixel that already has colour keeps it.
        if (p[0] | p[1] | p[2]) continue;
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(sum[c] / n);
        changed = true;
      }
    }
    picture = std::move(next);
    // Stops early once a round fills nothing.
    if (!changed) break;
  }
}

}  // namespace grove

namespace grove {
void DitherAlpha(Picture& picture) {
  const int w = picture.Width;
  // carry holds this row's pending error and next the row below's, both shifted one place so x - 1
  // and x + 1 need no bounds checks.
  std::vector<float> carry(static_cast<std::size_t>(w) + 2, 0), next(carry.size(), 0);
  for (int y = 0; y < picture.Height; ++y) {
    std::fill(next.begin(), next.end(), 0.0f);
    for (int x = 0; x < w; ++x) {
      uint8_t& a = picture.At(x, y)[3];
      const float want = a + carry[static_cast<std::size_t>(x) + 1];
      // Thresholds at half: alpha 100 with no carry becomes 0, passing 43.75 to the right and the
      // rest to the row below.
      a = want >= 127.5f ? 255 : 0;
      const float e = want - a;
      carry[static_cast<std::size_t>(x) + 2] += e * 7 / 16;
      next[static_cast<std::size_t>(x)] += e * 3 / 16;
      next[static_cast<std::size_t>(x) + 1] += e * 5 / 16;
      next[static_cast<std::size_t>(x) + 2] += e * 1 / 16;
    }
    // After the swap, next holds the finished row's carry and is cleared before it is reused.
    std::swap(carry, next);
  }
}

Picture ShrinkDrawn(const Picture& picture, int factor) {
  // Integer division drops any rows or columns left over past a whole block.
  Picture out(picture.Width / factor, picture.Height / factor);
  const int n = factor * factor;
  for (int y = 0; y < out.Height; ++y) {
    for (int x = 0; x < out.Width; ++x) {
      int sum[4] = {0, 0, 0, 0}, covered = 0;
      for (int k = 0; k < n; ++k) {
        const uint8_t* p = picture.At(factor * x + k % factor, factor * y + k / factor);
        sum[3] += p[3];
        // Transparent pixels count toward alpha but not toward colour, so their colour does not
        // darken the edges.
        if (p[3] == 0) continue;
        ++covered;
        for (int c = 0; c < 3; ++c) sum[c] += p[c];
      }
      uint8_t* o = out.At(x, y);
      for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(covered ? sum[c] / covered : 0);
      // Alpha is the block's mean: with factor 2, two of four pixels at 255 give 127.
      o[3] = static_cast<uint8_t>(sum[3] / n);
    }
  }
  return out;
}
}  // namespace grove
