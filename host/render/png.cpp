#include "host/render/png.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <stdexcept>
#include <vector>

#include "host/render/indexed_png.h"

namespace host {

namespace {

// As for indexed images: fast, unfiltered.
constexpr int kCompressionLevel = 1;

std::uint32_t Rgb(std::uint32_t pixel) {
  return pixel & 0x00FFFFFFu;
}

std::uint8_t Channel(std::uint32_t pixel, int index) {
  return static_cast<std::uint8_t>(pixel >> (8 * index));
}

void Append(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

void Flush(png_structp) {}

// RGB rows, for images of more colours than a palette holds.
struct Rows {
  std::vector<std::uint8_t> bytes;
  std::size_t stride = 0;
};

// The palette index of each pixel, or empty when there are more than 256
// colours. A screen's pixels come in runs of few colours, so the last colour
// and a short list answer nearly every look-up.
std::vector<std::uint8_t> PaletteIndices(std::span<const std::uint32_t> pixels,
                                         std::vector<platform::Rgb>& palette) {
  std::vector<std::uint32_t> colours;
  std::vector<std::uint8_t> indices(pixels.size());
  std::uint32_t last = Rgb(pixels[0]) ^ 1u;
  std::uint8_t lastIndex = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint32_t colour = Rgb(pixels[i]);
    if (colour != last) {
      std::size_t found = 0;
      while (found < colours.size() && colours[found] != colour) ++found;
      if (found == colours.size()) {
        if (colours.size() == 256) return {};
        colours.push_back(colour);
        palette.push_back(
            platform::Rgb{Channel(colour, 0), Channel(colour, 1), Channel(colour, 2)});
      }
      last = colour;
      lastIndex = static_cast<std::uint8_t>(found);
    }
    indices[i] = lastIndex;
  }
  return indices;
}

// An image of more than 256 colours, as RGB rows.
Rows RgbRows(std::span<const std::uint32_t> pixels, int width, int height) {
  Rows rows;
  rows.stride = static_cast<std::size_t>(width) * 3;
  rows.bytes.resize(rows.stride * height);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    for (int c = 0; c < 3; ++c) rows.bytes[i * 3 + c] = Channel(pixels[i], c);
  }
  return rows;
}

// libpng reports errors by a long jump, so nothing here needs destroying
// when one comes but what png_destroy_write_struct frees.
bool Write(Rows& rows, int width, int height, std::string& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> pointers(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) pointers[y] = rows.bytes.data() + rows.stride * y;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, Append, Flush);
  png_set_compression_level(png, kCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_set_rows(png, info, pointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string EncodePng(std::span<const std::uint32_t> pixels, int width, int height) {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height)
    throw std::runtime_error("cannot encode a PNG of no pixels");
  pixels = pixels.first(static_cast<std::size_t>(width) * height);
  std::vector<platform::Rgb> palette;
  const std::vector<std::uint8_t> indices = PaletteIndices(pixels, palette);
  if (!indices.empty()) return EncodeIndexedPng(indices, width, height, palette);
  Rows rows = RgbRows(pixels, width, height);
  std::string out;
  if (!Write(rows, width, height, out)) throw std::runtime_error("the PNG encoder failed");
  return out;
}

std::optional<PngPixels> ReadPngFile(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  // An icon's size; anything larger is no file of ours.
  constexpr png_uint_32 kLargest = 4096;
  if (image.width > kLargest || image.height > kLargest) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  PngPixels read{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  read.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  if (png_image_finish_read(&image, nullptr, read.pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  return read;
}

}  // namespace host
