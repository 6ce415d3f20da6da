#include "convert/dithering.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "convert/srgb.h"

namespace put_convert {

namespace {

struct Spread {
  int dx = 0;
  int dy = 0;
  float share = 0;
};

// Error kernels for a left-to-right row; rows running right to left mirror dx.
constexpr std::array<Spread, 4> kFloydSteinberg{
    {{1, 0, 7.0f / 16}, {-1, 1, 3.0f / 16}, {0, 1, 5.0f / 16}, {1, 1, 1.0f / 16}}};
// Passes on only 6/8 of the error: flat areas stay clean and contrast rises,
// at the cost of detail in the deepest shadows and highest lights.
constexpr std::array<Spread, 6> kAtkinson{{{1, 0, 1.0f / 8},
                                           {2, 0, 1.0f / 8},
                                           {-1, 1, 1.0f / 8},
                                           {0, 1, 1.0f / 8},
                                           {1, 1, 1.0f / 8},
                                           {0, 2, 1.0f / 8}}};

// Rows dithered before the picture's first and thrown away: its first rows
// mirrored, so that the picture starts with the error a row inside it would
// carry, and a flat area does not open with a line of evenly spaced dots.
// Even, so that each row keeps its scan direction.
constexpr int kLeadRows = 8;

template <std::size_t N>
Bitmap Diffuse(const GrayImage& image, const std::array<Spread, N>& kernel) {
  Bitmap bitmap{image.width, image.height, std::vector<std::uint8_t>(image.linear.size())};
  const int lead = std::min(kLeadRows, image.height) / 2 * 2;
  const int rows = lead + image.height;
  const auto index = [&](int x, int y) { return static_cast<std::size_t>(y) * image.width + x; };
  std::vector<float> light(static_cast<std::size_t>(rows) * image.width);
  for (int y = 0; y < rows; ++y) {
    const int source = y < lead ? lead - 1 - y : y - lead;
    std::copy_n(image.linear.begin() + static_cast<std::ptrdiff_t>(index(0, source)), image.width,
                light.begin() + static_cast<std::ptrdiff_t>(index(0, y)));
  }
  for (int y = 0; y < rows; ++y) {
    // Alternate directions so that errors do not pile up along one side.
    const bool backwards = y % 2 == 1;
    for (int step = 0; step < image.width; ++step) {
      const int x = backwards ? image.width - 1 - step : step;
      const float value = light[index(x, y)];
      const bool lit = value >= 0.5f;
      if (y >= lead) bitmap.lit[index(x, y - lead)] = lit ? 1 : 0;
      const float error = value - (lit ? 1.0f : 0.0f);
      for (const Spread& spread : kernel) {
        const int tx = x + (backwards ? -spread.dx : spread.dx);
        const int ty = y + spread.dy;
        if (tx < 0 || tx >= image.width || ty >= rows) continue;
        light[index(tx, ty)] += error * spread.share;
      }
    }
  }
  return bitmap;
}

// The 8x8 recursive Bayer matrix: 64 tone steps, evenly spread dots.
int BayerRank(int x, int y) {
  int rank = 0;
  for (int bit = 2; bit >= 0; --bit) {
    const int bx = (x >> (2 - bit)) & 1;
    const int by = (y >> (2 - bit)) & 1;
    rank |= ((bx ^ by) << 1 | by) << (2 * bit);
  }
  return rank;
}

Bitmap Ordered(const GrayImage& image) {
  Bitmap bitmap{image.width, image.height, std::vector<std::uint8_t>(image.linear.size())};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const float level = (static_cast<float>(BayerRank(x % 8, y % 8)) + 0.5f) / 64.0f;
      bitmap.lit[static_cast<std::size_t>(y) * image.width + x] = image.At(x, y) > level ? 1 : 0;
    }
  }
  return bitmap;
}

Bitmap Threshold(const GrayImage& image, int threshold) {
  Bitmap bitmap{image.width, image.height, std::vector<std::uint8_t>(image.linear.size())};
  for (std::size_t i = 0; i < image.linear.size(); ++i) {
    const long gray = std::lround(LinearToSrgb(image.linear[i]) * 255.0f);
    bitmap.lit[i] = gray >= threshold ? 1 : 0;
  }
  return bitmap;
}

}  // namespace

std::optional<Dither> DitherByName(const std::string& name) {
  if (name == "floyd-steinberg") return Dither::FloydSteinberg;
  if (name == "atkinson") return Dither::Atkinson;
  if (name == "ordered") return Dither::Ordered;
  if (name == "none") return Dither::None;
  return std::nullopt;
}

Bitmap ToBitmap(const GrayImage& image, Dither dither, int threshold) {
  switch (dither) {
    case Dither::FloydSteinberg:
      return Diffuse(image, kFloydSteinberg);
    case Dither::Atkinson:
      return Diffuse(image, kAtkinson);
    case Dither::Ordered:
      return Ordered(image);
    case Dither::None:
      break;
  }
  return Threshold(image, threshold);
}

void InvertBits(Bitmap& bitmap) {
  for (std::uint8_t& pixel : bitmap.lit) pixel = pixel != 0 ? 0 : 1;
}

}  // namespace put_convert
