// JPEG files are decoded with the system's JPEG library, PNG files with its PNG library. Both
// report errors by a jump back to the decoding function (setjmp), so the decoding functions
// hold no object with a destructor of its own between the setjmp and the end of decoding
// except those declared before it.
#include "treefile/picture_files.h"

// The JPEG library's header needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "treefile/file_access.h"

namespace grove {
namespace {

// A progressive JPEG file may hold any number of scans, each decoded over the whole picture;
// real files have a few dozen at most.
constexpr int MaxJpegScans = 256;

// Returns the empty text when the size is allowed. The side tests come before the product: 8192 x
// 8192 is 67,108,864 pixels, exactly PicturePixelLimit, and passes. 16384 x 8192 passes both side
// tests and fails on the product.
std::string SizeProblem(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) return "the picture has no pixels";
  if (width <= static_cast<std::uint64_t>(PictureSideLimit) &&
      height <= static_cast<std::uint64_t>(PictureSideLimit) && width * height <= PicturePixelLimit)
    return {};
  return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels; pictures are at most " + std::to_string(PictureSideLimit) +
         " pixels wide and high and " + std::to_string(PicturePixelLimit) + " pixels in all";
}

// --- JPEG ------------------------------------------------------------------------------

struct JpegFailure {
  // Must stay the first member. The library hands back only this manager's address as info->err,
  // and JpegFail and JpegProgress cast it to the whole JpegFailure to reach the jump buffer and
  // the message.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Replaces the library's error exit, which must not return. The message is formatted into
// failure->message, and control goes back to the setjmp in DecodeJpeg, which destroys the
// decompressor and reports it.
[[noreturn]] void JpegFail(j_common_ptr info) {
  auto* failure = reinterpret_cast<JpegFailure*>(info->err);
  (*info->err->format_message)(info, failure->message);
  std::longjmp(failure->jump, 1);
}

// Warning and trace messages are dropped instead of printed.
void JpegQuiet(j_common_ptr) {}

// The library calls this from time to time while it decodes. A file past MaxJpegScans scans is
// stopped through the same jump as an error, with its own message.
void JpegProgress(j_common_ptr info) {
  // The hook receives a common pointer; only a decompressor has a scan number to read.
  if (!info->is_decompressor) return;
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->input_scan_number > MaxJpegScans) {
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    std::snprintf(failure->message, sizeof failure->message, "more than %d scans", MaxJpegScans);
    std::longjmp(failure->jump, 1);
  }
}

bool DecodeJpeg(std::string_view bytes, PicturePixels* picture, std::string& reason) {
  jpeg_decompress_struct info{};
  JpegFailure failure{};
  jpeg_progress_mgr progress{};
  std::vector<unsigned char> row;
  // Set before jpeg_create_decompress, because the library reports through err from its first
  // call.
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = JpegFail;
  failure.manager.output_message = JpegQuiet;
  // Returns 0 at first. A later return from any library call below lands here, with the message
  // that JpegFail or JpegProgress left.
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&info);
    reason = std::string("not a readable JPEG picture (") + failure.message + ")";
    return false;
  }
  jpeg_create_decompress(&info);
  progress.progress_monitor = JpegProgress;
  info.progress = &progress;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  // TRUE demands a picture rather than a tables-only stream; a file that holds none jumps to the
  // setjmp.
  jpeg_read_header(&info, TRUE);
  // Judged from the header alone, before jpeg_start_decompress, so an oversized picture is refused
  // without being decoded.
  if (const std::string problem = SizeProblem(info.image_width, info.image_height);
      !problem.empty()) {
    jpeg_destroy_decompress(&info);
    reason = problem;
    return false;
  }
  // CMYK and YCCK files come out as four CMYK bytes and are converted below. Every other file,
  // gray included, comes out as B, G, R, A, so the row buffer is four bytes per pixel either way.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;  // BGRA: 0xffRRGGBB in memory
  jpeg_start_decompress(&info);
  const std::size_t width = info.output_width;
  if (picture) {
    picture->Width = static_cast<int>(info.output_width);
    picture->Height = static_cast<int>(info.output_height);
    picture->Pixels.assign(width * info.output_height, 0);
  }
  row.resize(width * 4);
  while (info.output_scanline < info.output_height) {
    // Taken before the read, which advances output_scanline.
    const std::size_t y = info.output_scanline;
    unsigned char* line = row.data();
    jpeg_read_scanlines(&info, &line, 1);
    // A checking decode still reads every row, so a damaged file fails here just as it would when
    // kept.
    if (!picture) continue;
    std::uint32_t* out = picture->Pixels.data() + y * width;
    for (std::size_t x = 0; x < width; ++x) {
      const unsigned char* p = row.data() + 4 * x;
      std::uint32_t r = p[2], g = p[1], b = p[0];
      if (cmyk) {
        // Stored inverted, as the programs that write CMYK JPEG files do.
        r = p[0] * p[3] / 255u;
        g = p[1] * p[3] / 255u;
        b = p[2] * p[3] / 255u;
      }
      out[x] = 0xff000000u | (r << 16) | (g << 8) | b;
    }
  }
  // Reads the rest of the stream, where the library can still find an error and jump.
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// --- PNG -------------------------------------------------------------------------------

struct PngSource {
  const unsigned char* data;
  std::size_t size;
  // Read position. PngRead advances it only by lengths that fit, so it never passes size.
  std::size_t at;
  // Filled by PngFail before the jump.
  char message[200];
};

void PngRead(png_structp png, png_bytep to, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // Compared against the remaining length so that at + length cannot overflow. png_error goes
  // through PngFail and does not return.
  if (length > source->size - source->at) png_error(png, "the file ends too early");
  std::memcpy(to, source->data + source->at, length);
  source->at += length;
}

// The error function given to png_create_read_struct. It keeps the library's text, cut to the
// buffer, and png_longjmp returns to the setjmp in DecodePng.
void PngFail(png_structp png, png_const_charp message) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  std::snprintf(source->message, sizeof source->message, "%s", message);
  png_longjmp(png, 1);
}

void PngQuiet(png_structp, png_const_charp) {}

// PNG stores its header numbers with the most significant byte first.
std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

bool DecodePng(std::string_view bytes, PicturePixels* picture, std::string& reason) {
  // The size the header claims is judged before the library reads it, for a clear reason.
  const auto* header = reinterpret_cast<const unsigned char*>(bytes.data());
  // A PNG file begins with its 8-byte signature, the first chunk's 4-byte length and its type, so
  // IHDR's width and height sit at bytes 16 and 20. A file shorter or laid out otherwise is left
  // to the library and to the check after png_read_info.
  if (bytes.size() >= 24 && std::memcmp(header + 12, "IHDR", 4) == 0) {
    if (std::string problem = SizeProblem(BigEndian32(header + 16), BigEndian32(header + 20));
        !problem.empty()) {
      reason = std::move(problem);
      return false;
    }
  }
  PngSource source{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0, {}};
  std::vector<unsigned char> row;
  // &source is the error pointer; PngFail and PngQuiet replace the library's error and warning
  // output.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, PngFail, PngQuiet);
  if (!png) {
    reason = "not enough memory to read the PNG picture";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Short-circuit: when info could not be made, setjmp is not called and this branch runs at once.
  // Otherwise setjmp returns 0 here, and nonzero after a later png_error.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    reason = std::string("not a readable PNG picture (") + source.message + ")";
    return false;
  }
  png_set_read_fn(png, &source, PngRead);
  // The library then refuses larger sides itself, also in files the test above did not see. The
  // chunk limits cap how many ancillary chunks it keeps (1000) and how much one chunk may allocate
  // (8 MiB).
  png_set_user_limits(png, PictureSideLimit, PictureSideLimit);
  png_set_chunk_cache_max(png, 1000);
  png_set_chunk_malloc_max(png, 8u << 20);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (const std::string problem = SizeProblem(width, height); !problem.empty()) {
    png_destroy_read_struct(&png, &info, nullptr);
    reason = problem;
    return false;
  }
  // Every kind of PNG as 8-bit blue, green, red, alpha.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  // Adds an opaque alpha byte after the colour only where the file has none, so every pixel is
  // four bytes.
  png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  // The count is 7 for an Adam7-interlaced file, else 1. Every row is read once per pass, and each
  // pass after the first combines with what the row already holds.
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Guards the row writes below: each destination row is width 32-bit pixels, exactly width * 4
  // bytes.
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
    png_error(png, "unexpected row layout");
  if (picture) {
    picture->Width = static_cast<int>(width);
    picture->Height = static_cast<int>(height);
    picture->Pixels.assign(static_cast<std::size_t>(width) * height, 0);
  } else {
    row.resize(static_cast<std::size_t>(width) * 4);
  }
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      // Rows go into the picture's own memory, so the passes build on each other. When only
      // checking, one reused buffer takes every row.
      png_bytep line = picture ? reinterpret_cast<png_bytep>(picture->Pixels.data() +
                                                             static_cast<std::size_t>(y) * width)
                               : row.data();
      png_read_row(png, line, nullptr);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (picture) {
    // Transparent parts over black.
    for (std::uint32_t& p : picture->Pixels) {
      // Alpha comes from the top byte. For example, 0x80FF0000 (alpha 128, full red) becomes
      // 0xFF800000, and a fully transparent pixel becomes opaque black.
      const std::uint32_t a = p >> 24;
      if (a == 255) continue;
      const std::uint32_t r = ((p >> 16) & 255) * a / 255, g = ((p >> 8) & 255) * a / 255,
                          b = (p & 255) * a / 255;
      p = 0xff000000u | (r << 16) | (g << 8) | b;
    }
  }
  return true;
}

}  // namespace

PictureFormat PictureFormatOf(std::string_view bytes) {
  // The eight-byte PNG signature. A JPEG file starts with the FF D8 start marker, followed by the
  // FF of its next marker.
  static constexpr unsigned char Png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), Png, 8) == 0) return PictureFormat::Png;
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
      static_cast<unsigned char>(bytes[1]) == 0xd8 && static_cast<unsigned char>(bytes[2]) == 0xff)
    return PictureFormat::Jpeg;
  return PictureFormat::Unknown;
}

bool ReadPictureFile(const std::string& path, std::string& bytes, std::string& reason) {
  // None means bytes hold the whole file. Each other case sets a one-line reason and falls through
  // to the false return.
  const ReadFailure failure = ReadRegularFile(path, PictureFileSizeLimit, bytes);
  switch (failure.What) {
    case ReadFailure::None:
      return true;
    case ReadFailure::CannotOpen:
    case ReadFailure::CannotRead:
      reason = std::strerror(failure.ErrorNumber);
      break;
    case ReadFailure::NotRegular:
      reason = "not a regular file";
      break;
    case ReadFailure::TooLarge:
      // A Size of 0 means the size was not learnt, so only "more than" the limit is said.
      reason = "the file is " +
               (failure.Size > 0 ? SizeText(failure.Size)
                                 : "more than " + SizeText(PictureFileSizeLimit)) +
               "; pictures are at most " + SizeText(PictureFileSizeLimit);
      break;
  }
  return false;
}

bool DecodePicture(std::string_view bytes, PicturePixels* picture, std::string& reason) {
  switch (PictureFormatOf(bytes)) {
    case PictureFormat::Jpeg:
      return DecodeJpeg(bytes, picture, reason);
    case PictureFormat::Png:
      return DecodePng(bytes, picture, reason);
    case PictureFormat::Unknown:
      break;
  }
  reason = "neither a JPEG nor a PNG picture";
  return false;
}

bool LoadPicture(const std::string& path, PicturePixels& picture, std::string& reason) {
  std::string bytes;
  // Short-circuit: decoding runs only on bytes that were read, and reason comes from whichever
  // step failed.
  return ReadPictureFile(path, bytes, reason) && DecodePicture(bytes, &picture, reason);
}

bool ReadCheckedPicture(const std::string& path, std::string& bytes, PictureFormat& format,
                        std::string& reason) {
  // Decoded with a null picture, so every row is checked and nothing is kept. Bytes are cleared on
  // failure so that no caller holds an unchecked file; format is left untouched then.
  if (!ReadPictureFile(path, bytes, reason) || !DecodePicture(bytes, nullptr, reason)) {
    bytes.clear();
    return false;
  }
  // Taken again from the signature that DecodePicture has just accepted, so it is Jpeg or Png.
  format = PictureFormatOf(bytes);
  return true;
}

}  // namespace grove
