#include "convert/png_decoding.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace put_convert {

namespace {

// What libpng reads from and where it reports. libpng reports an error by
// jumping back to the setjmp of the function that called it, so the
// functions that call it keep no objects with destructors of their own.
struct Reading {
  const ByteReader* file = nullptr;
  std::uint64_t offset = 0;
  std::string error;
};

void Read(png_structp png, png_bytep out, png_size_t count) {
  auto* reading = static_cast<Reading*>(png_get_io_ptr(png));
  const std::size_t got = reading->file->ReadAt(reading->offset, {out, count});
  reading->offset += got;
  if (got != count) png_error(png, "the file ends early");
}

void Fail(png_structp png, png_const_charp message) {
  static_cast<Reading*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}

// Damage libpng can read past (a wrong checksum in a text chunk) is left unsaid.
void Quiet(png_structp, png_const_charp) {}

struct PngDeleter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngDeleter() { png_destroy_read_struct(&png, &info, nullptr); }
};

// The shape the rows will have once expanded, from the header alone, so the
// size is judged before libpng takes buffers for a row.
PngShape ShapeOf(png_structp png, png_infop info) {
  PngShape shape;
  shape.width = static_cast<int>(png_get_image_width(png, info));
  shape.height = static_cast<int>(png_get_image_height(png, info));
  const int type = png_get_color_type(png, info);
  const bool key = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  shape.channels = type == PNG_COLOR_TYPE_GRAY         ? 1 + key
                   : type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                   : type == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                                                       : 3 + key;  // RGB or a palette
  shape.words = png_get_bit_depth(png, info) == 16;
  shape.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  return shape;
}

// Reads the header; false when libpng failed.
bool ReadHeader(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  return true;
}

bool StartRows(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_expand(png);  // palette to RGB, low depths to 8 bits, a colour key to alpha
  if (png_get_bit_depth(png, info) == 16) png_set_swap(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

bool ReadRows(png_structp png, png_bytep* rows, int count, int passes) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < count; ++y) png_read_row(png, rows[y], nullptr);
  }
  return true;
}

}  // namespace

std::string DecodePng(const ByteReader& file, const PngAccept& accept, const PngRow& row) {
  Reading reading{&file, 0, {}};
  PngDeleter png;
  png.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, Fail, Quiet);
  if (png.png == nullptr) return "out of memory";
  png.info = png_create_info_struct(png.png);
  if (png.info == nullptr) return "out of memory";
  png_set_read_fn(png.png, &reading, Read);

  if (!ReadHeader(png.png, png.info)) return reading.error;
  const PngShape shape = ShapeOf(png.png, png.info);
  if (!accept(shape)) return {};
  if (!StartRows(png.png, png.info)) return reading.error;
  const std::size_t rowBytes =
      static_cast<std::size_t>(shape.width) * shape.channels * (shape.words ? 2 : 1);
  // The buffers are sized by the shape the header promised.
  if (png_get_rowbytes(png.png, png.info) != rowBytes ||
      png_get_channels(png.png, png.info) != shape.channels) {
    return "a kind of PNG that is not read";
  }
  if (shape.interlaced) {
    // Each pass fills in the rows the previous ones began.
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(shape.height));
    std::vector<png_bytep> rows(static_cast<std::size_t>(shape.height));
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = pixels.data() + y * rowBytes;
    if (!ReadRows(png.png, rows.data(), shape.height, 7)) return reading.error;
    for (int y = 0; y < shape.height; ++y) row(y, rows[static_cast<std::size_t>(y)]);
  } else {
    std::vector<std::uint8_t> buffer(rowBytes);
    png_bytep one = buffer.data();
    for (int y = 0; y < shape.height; ++y) {
      if (!ReadRows(png.png, &one, 1, 1)) return reading.error;
      row(y, one);
    }
  }
  return {};
}

}  // namespace put_convert
