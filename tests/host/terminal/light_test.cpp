#include "host/terminal/light.h"

#include <gtest/gtest.h>

namespace {

using platform::Rgb;

TEST(LightTest, EveryLevelComesBackFromItsLight) {
  for (int level = 0; level < 256; ++level) {
    const auto code = static_cast<std::uint8_t>(level);
    ASSERT_EQ(host::LevelOf(host::LightOf(code)), code);
  }
  EXPECT_EQ(host::LevelOf(-0.5f), 0);
  EXPECT_EQ(host::LevelOf(2.0f), 255);
}

TEST(LightTest, ColoursMixAsLightMixes) {
  constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kBlue{0, 0, 170};
  EXPECT_EQ(host::MixInLight(kBlue, kWhite, 0), kBlue);
  EXPECT_EQ(host::MixInLight(kBlue, kWhite, 1), kWhite);
  // Half black, half white looks like 188, not 128.
  EXPECT_EQ(host::MixInLight(kBlack, kWhite, 0.5f), (Rgb{188, 188, 188}));
  const Rgb quarter = host::MixInLight(kBlue, kWhite, 0.25f);
  EXPECT_EQ(quarter.r, quarter.g);
  EXPECT_NEAR(host::LightOf(quarter.b), 0.75f * host::LightOf(170) + 0.25f, 0.005f);
}

}  // namespace
