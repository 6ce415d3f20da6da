#pragma once
// Images on their way to a picture: luminance in linear light, and the 1-bit result.

#include <cstdint>
#include <vector>

namespace put_convert {

// Luminance 0 (black) to 1 (white), proportional to light, row by row.
struct GrayImage {
  int width = 0;
  int height = 0;
  std::vector<float> linear;

  float At(int x, int y) const { return linear[static_cast<std::size_t>(y) * width + x]; }
};

// One byte per pixel, 1 = lit, row by row.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> lit;

  bool At(int x, int y) const { return lit[static_cast<std::size_t>(y) * width + x] != 0; }
};

}  // namespace put_convert
