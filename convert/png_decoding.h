#pragma once
// PNG through libpng, without libvips: the header is read and judged before
// any pixel is decoded, then the rows come one at a time (an interlaced
// image only once it is decoded whole), as 8- or 16-bit gray, gray and
// alpha, RGB or RGBA, whatever the file's own kind (palette, low bit depths
// and transparency colours are expanded on the way).

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "convert/byte_reader.h"

namespace put_convert {

struct PngShape {
  int width = 0;
  int height = 0;
  int channels = 1;         // 1 gray, 2 gray and alpha, 3 RGB, 4 RGBA
  bool words = false;       // 16 bits a sample, in the machine's order
  bool interlaced = false;  // decoded whole before the first row comes
};

// Whether to decode the image of this shape; false stops before any pixel.
using PngAccept = std::function<bool(const PngShape& shape)>;
// One row, top to bottom: width * channels samples of 1 or 2 bytes.
using PngRow = std::function<void(int row, const std::uint8_t* samples)>;

// The error is one phrase, empty on success or when `accept` said no.
std::string DecodePng(const ByteReader& file, const PngAccept& accept, const PngRow& row);

}  // namespace put_convert
