#pragma once
// Windows and OS/2 bitmaps (BMP): 1, 4, 8, 16, 24 and 32 bits per pixel,
// uncompressed, run-length encoded (4 and 8 bits) or with bit-field masks.
// The file is read a row at a time and every count in it is checked against
// the file's size before it is used, so a hostile file costs no more memory
// than one row.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "convert/byte_reader.h"

namespace put_convert {

struct BmpLayout {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bitsPerPixel = 0;
  std::uint32_t compression = 0;
  std::uint64_t pixelOffset = 0;
  std::uint32_t masks[4] = {};         // red, green, blue, alpha; 0 for none
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
};

// True when the bytes start like a bitmap file.
bool LooksLikeBmp(std::span<const std::uint8_t> start);

// Reads the headers and the palette; the error is one phrase, empty on success.
std::string ReadBmpLayout(const ByteReader& file, BmpLayout& layout);

// Decodes the pixels row by row, each as width * 4 samples (red, green, blue,
// alpha), with its row number counted from the top; rows come in file order.
using RgbaRow = std::function<void(int row, const std::uint8_t* rgba)>;
std::string DecodeBmp(const ByteReader& file, const BmpLayout& layout, const RgbaRow& row);

}  // namespace put_convert
