#pragma once
// Netpbm images (PNM): bitmaps, gray maps and pixmaps (P1-P6), in text or
// binary, with any maximum sample value up to 65535. Read a row at a time.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "convert/byte_reader.h"

namespace put_convert {

struct PnmLayout {
  char kind = 0;  // '1' to '6'
  int width = 0;
  int height = 0;
  std::uint32_t maxValue = 1;
  int channels = 1;  // 1 gray, 3 RGB
  std::uint64_t dataOffset = 0;
};

// True when the bytes start like a Netpbm image of the kinds read here.
bool LooksLikePnm(std::span<const std::uint8_t> start);

// Reads the header; the error is one phrase, empty on success.
std::string ReadPnmLayout(const ByteReader& file, PnmLayout& layout);

// Decodes the rows top to bottom, each as width * channels samples scaled to
// 0..65535 (a bitmap's 1 is black).
using SampleRow = std::function<void(int row, const std::uint16_t* samples)>;
std::string DecodePnm(const ByteReader& file, const PnmLayout& layout, const SampleRow& row);

}  // namespace put_convert
