#include "host/render/png.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <stdexcept>
#include <vector>

namespace host {

namespace {

// Chosen by measurement on rendered screens (bench/png_bench): for these flat
// images unfiltered rows and a fast level give nearly the smallest files.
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

// The rows to store: palette indices packed at `depth` bits, or RGB.
struct Rows {
  int depth = 8;
  bool indexed = false;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> bytes;
  std::size_t stride = 0;
};

// The palette index of each pixel, or empty when there are more than 256
// colours. A screen's pixels come in runs of few colours, so the last colour
// and a short list answer nearly every look-up.
std::vector<std::uint8_t> PaletteIndices(std::span<const std::uint32_t> pixels,
                                         std::vector<png_color>& palette) {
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
        palette.push_back({Channel(colour, 0), Channel(colour, 1), Channel(colour, 2)});
      }
      last = colour;
      lastIndex = static_cast<std::uint8_t>(found);
    }
    indices[i] = lastIndex;
  }
  return indices;
}

// Packs a row of palette indices at Depth bits each, the leftmost pixel in
// the high bits; a fixed depth lets the compiler do it without a division.
template <int Depth>
void PackRow(const std::uint8_t* line, int width, std::uint8_t* row) {
  constexpr int kPerByte = 8 / Depth;
  int x = 0;
  for (; x + kPerByte <= width; x += kPerByte) {
    unsigned byte = 0;
    for (int i = 0; i < kPerByte; ++i) byte = (byte << Depth) | line[x + i];
    *row++ = static_cast<std::uint8_t>(byte);
  }
  if (x == width) return;
  unsigned byte = 0;
  int filled = 0;
  for (; x < width; ++x, ++filled) byte = (byte << Depth) | line[x];
  *row = static_cast<std::uint8_t>(byte << (Depth * (kPerByte - filled)));
}

// Packs palette indices into rows at the fewest bits a pixel the palette allows.
void PackIndices(std::span<const std::uint8_t> indices, int width, int height, Rows& rows) {
  const std::size_t colours = rows.palette.size();
  rows.indexed = true;
  rows.depth = colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
  const int perByte = 8 / rows.depth;
  rows.stride = (static_cast<std::size_t>(width) + perByte - 1) / perByte;
  rows.bytes.resize(rows.stride * height);  // every byte is written below
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = rows.bytes.data() + rows.stride * y;
    const std::uint8_t* line = indices.data() + static_cast<std::size_t>(y) * width;
    switch (rows.depth) {
      case 1:
        PackRow<1>(line, width, row);
        break;
      case 2:
        PackRow<2>(line, width, row);
        break;
      case 4:
        PackRow<4>(line, width, row);
        break;
      default:
        std::copy_n(line, width, row);
        break;
    }
  }
}

Rows Prepare(std::span<const std::uint32_t> pixels, int width, int height) {
  Rows rows;
  const std::vector<std::uint8_t> indices = PaletteIndices(pixels, rows.palette);
  if (!indices.empty()) {
    PackIndices(indices, width, height, rows);
    return rows;
  }
  rows.palette.clear();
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
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               rows.depth, rows.indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (rows.indexed)
    png_set_PLTE(png, info, rows.palette.data(), static_cast<int>(rows.palette.size()));
  png_set_rows(png, info, pointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string EncodePng(std::span<const std::uint32_t> pixels, int width, int height) {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height)
    throw std::runtime_error("cannot encode a PNG of no pixels");
  Rows rows = Prepare(pixels.first(static_cast<std::size_t>(width) * height), width, height);
  std::string out;
  if (!Write(rows, width, height, out)) throw std::runtime_error("the PNG encoder failed");
  return out;
}

std::string EncodeIndexedPng(std::span<const std::uint8_t> indices, int width, int height,
                             std::span<const platform::Rgb> palette) {
  if (width <= 0 || height <= 0 || indices.size() < static_cast<std::size_t>(width) * height ||
      palette.empty() || palette.size() > 256)
    throw std::runtime_error("cannot encode a PNG of no pixels");
  // Kept between calls: a buffer this large is mapped afresh, page by page,
  // each time it is allocated.
  static thread_local Rows rows;
  rows.palette.clear();
  for (const platform::Rgb& colour : palette)
    rows.palette.push_back({colour.r, colour.g, colour.b});
  PackIndices(indices.first(static_cast<std::size_t>(width) * height), width, height, rows);
  std::string out;
  out.reserve(rows.bytes.size() / 4);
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
