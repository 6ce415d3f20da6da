#include "convert/dithering.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using put_convert::Bitmap;
using put_convert::Dither;
using put_convert::GrayImage;

double LitShare(const Bitmap& bitmap, int firstRow, int rows) {
  int lit = 0;
  for (int y = firstRow; y < firstRow + rows; ++y)
    for (int x = 0; x < bitmap.width; ++x) lit += bitmap.At(x, y) ? 1 : 0;
  return static_cast<double>(lit) / (rows * bitmap.width);
}

// A flat dark or light area carries its tone from the picture's first row: a
// diffusion that starts with no error leaves the first rows empty (or full)
// and then lights a line of evenly spaced dots.
TEST(DitheringTest, ErrorDiffusionKeepsTheToneOfTheFirstRows) {
  for (const float light : {0.03f, 0.05f, 0.95f, 0.97f}) {
    const GrayImage flat{64, 64, std::vector<float>(64 * 64, light)};
    const Bitmap bitmap = put_convert::ToBitmap(flat, Dither::FloydSteinberg, 128);
    EXPECT_NEAR(light, LitShare(bitmap, 0, 8), 0.012) << light;
    EXPECT_NEAR(light, LitShare(bitmap, 0, 64), 0.005) << light;
  }
}

}  // namespace
