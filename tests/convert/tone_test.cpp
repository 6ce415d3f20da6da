#include "convert/tone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/srgb.h"

namespace {

using put_convert::AdjustTone;
using put_convert::GrayImage;
using put_convert::Invert;
using put_convert::LightsDarkParts;
using put_convert::LinearToSrgb;
using put_convert::SrgbToLinear;
using put_convert::ToneOptions;

// An image of the given sRGB-encoded levels, one row.
GrayImage Row(const std::vector<float>& encoded) {
  GrayImage image{static_cast<int>(encoded.size()), 1, {}};
  for (const float level : encoded) image.linear.push_back(SrgbToLinear(level));
  return image;
}

std::vector<float> Encoded(const GrayImage& image) {
  std::vector<float> levels;
  for (const float light : image.linear) levels.push_back(LinearToSrgb(light));
  return levels;
}

TEST(ToneTest, LevelsContrastAndGammaMoveEncodedLevels) {
  struct Case {
    std::string what;
    ToneOptions options;
    std::vector<float> in, out;
  };
  std::vector<float> ramp;  // 0.25..0.75 in 201 steps: 0.5% is one pixel
  for (int i = 0; i <= 200; ++i) ramp.push_back(0.25f + 0.5f * static_cast<float>(i) / 200);
  std::vector<float> specks = ramp;  // one speck at each end, clipped
  specks.front() = 0.0f;
  specks.back() = 1.0f;
  const Case cases[] = {
      {"levels stretch the range", {}, {0.25f, 0.5f, 0.75f}, {0.0f, 0.5f, 1.0f}},
      {"a flat image stays", {}, {0.4f, 0.4f}, {0.4f, 0.4f}},
      {"off keeps the range", {.levels = false}, {0.25f, 0.75f}, {0.25f, 0.75f}},
      {"contrast about mid-gray",
       {.levels = false, .contrast = 2},
       {0.1f, 0.4f, 0.5f, 0.7f},
       {0.0f, 0.3f, 0.5f, 0.9f}},
      {"gamma above 1 lightens",
       {.levels = false, .gamma = 2},
       {0.0f, 0.25f, 1.0f},
       {0.0f, 0.5f, 1.0f}},
  };
  for (const Case& c : cases) {
    GrayImage image = Row(c.in);
    AdjustTone(image, c.options);
    const std::vector<float> out = Encoded(image);
    ASSERT_EQ(c.out.size(), out.size()) << c.what;
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(c.out[i], out[i], 2e-3) << c.what;
  }
  // With a speck at each end the ramp itself is stretched nearly to the ends.
  GrayImage image = Row(specks);
  AdjustTone(image, {});
  const std::vector<float> out = Encoded(image);
  EXPECT_NEAR(0.0f, out[1], 0.01f);
  EXPECT_NEAR(1.0f, out[199], 0.01f);
  EXPECT_NEAR(0.5f, out[100], 0.01f);
}

// 5x4 images: the border is the 14 outer pixels.
GrayImage Framed(float border, float inside, int oddOnes = 0, float odd = 0) {
  GrayImage image{5, 4, std::vector<float>(20, SrgbToLinear(border))};
  for (int y = 1; y < 3; ++y)
    for (int x = 1; x < 4; ++x)
      image.linear[static_cast<std::size_t>(y) * 5 + x] = SrgbToLinear(inside);
  for (int i = 0; i < oddOnes; ++i) image.linear[static_cast<std::size_t>(i)] = SrgbToLinear(odd);
  return image;
}

TEST(ToneTest, AutoLightsTheSideThatIsNotTheBackground) {
  struct Case {
    std::string what;
    GrayImage image;
    Invert invert;
    bool lightsDarkParts;
  };
  const Case cases[] = {
      {"dark logo on white", Framed(0.95f, 0.1f), Invert::Auto, true},
      {"white with a few specks on its border", Framed(0.95f, 0.1f, 2, 0.0f), Invert::Auto, true},
      {"light logo on black", Framed(0.05f, 0.9f), Invert::Auto, false},
      {"a border that varies, as a photo's", Framed(0.9f, 0.5f, 5, 0.3f), Invert::Auto, false},
      {"mid-gray background", Framed(0.45f, 0.1f), Invert::Auto, false},
      {"yes whatever the image", Framed(0.05f, 0.9f), Invert::Yes, true},
      {"no whatever the image", Framed(0.95f, 0.1f), Invert::No, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.lightsDarkParts, LightsDarkParts(c.image, c.invert)) << c.what;
  EXPECT_TRUE(LightsDarkParts(GrayImage{1, 1, {0.9f}}, Invert::Auto));
  EXPECT_FALSE(LightsDarkParts(GrayImage{0, 0, {}}, Invert::Auto));
}

}  // namespace
