#include "convert/light_averaging.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "convert/srgb.h"

namespace {

using put_convert::LightAverager;

// Wider than twice the picture window (1072 pixels), so pairs of pixels are
// averaged, in linear light; the odd last column is a box of its own.
TEST(LightAveragingTest, LargeImagesAverageBoxesInLinearLight) {
  constexpr int kWidth = 2201, kHeight = 3;
  std::vector<std::uint8_t> row(kWidth * 4);
  for (int x = 0; x < kWidth; ++x) {
    const std::uint8_t level = x % 2 == 0 ? 0 : 255;
    row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = level;
    row[x * 4 + 3] = 255;
  }
  // The last pixel: mid-gray, half transparent over a background of 0.25.
  row[(kWidth - 1) * 4 + 0] = row[(kWidth - 1) * 4 + 1] = row[(kWidth - 1) * 4 + 2] = 188;
  row[(kWidth - 1) * 4 + 3] = 51;
  LightAverager averager(kWidth, kHeight, 0.25f);
  EXPECT_EQ(averager.Reduction(), 1);  // two across, one down
  for (int y = 0; y < kHeight; ++y) averager.AddRow(y, row.data(), 4);
  const put_convert::GrayImage image = averager.Result();
  ASSERT_EQ(image.width, 1101);
  ASSERT_EQ(image.height, kHeight);
  EXPECT_FLOAT_EQ(image.At(0, 0), 0.5f);  // black and white average to half the light
  EXPECT_FLOAT_EQ(image.At(1099, 2), 0.5f);
  const float gray = put_convert::SrgbToLinear(188.0f / 255.0f);
  EXPECT_NEAR(image.At(1100, 1), 0.2f * gray + 0.8f * 0.25f, 1e-6);
}

TEST(LightAveragingTest, SmallImagesKeepTheirPixelsAndColoursBecomeLuminance) {
  const std::uint16_t rgb[] = {65535, 0, 0, 0, 65535, 0};
  const std::uint8_t grayAlpha[] = {255, 0, 0, 255};
  LightAverager averager(2, 2, 1.0f);
  averager.AddRow(0, rgb, 3);
  averager.AddRow(1, grayAlpha, 2);
  averager.AddRow(2, grayAlpha, 2);  // past the last row: ignored
  const put_convert::GrayImage image = averager.Result();
  ASSERT_EQ(image.width, 2);
  EXPECT_FLOAT_EQ(image.At(0, 0), 0.2126f);
  EXPECT_FLOAT_EQ(image.At(1, 0), 0.7152f);
  EXPECT_FLOAT_EQ(image.At(0, 1), 1.0f);  // transparent: the background
  EXPECT_FLOAT_EQ(image.At(1, 1), 0.0f);
}

}  // namespace
