#include "host/desktop/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using host::Aspect;
using host::FrameSize;

constexpr FrameSize kFrame{720, 400};
constexpr std::uint32_t kRed = 0xFF0000FF;
constexpr std::uint32_t kBlue = 0xFFFF0000;

// Lines 0-199 red, 200-399 blue.
std::vector<std::uint32_t> TwoBands() {
  std::vector<std::uint32_t> pixels(720 * 400, kRed);
  std::fill(pixels.begin() + 720 * 200, pixels.end(), kBlue);
  return pixels;
}

TEST(ScreenshotTest, SquarePixelsKeepTheFrameAsItIs) {
  const auto pixels = TwoBands();
  EXPECT_EQ(host::FrameAsShown(pixels, kFrame, Aspect::Square), pixels);
}

TEST(ScreenshotTest, FourThreeStretchesTheLinesAndBlursOnlyWhereTwoMeet) {
  const auto shown = host::FrameAsShown(TwoBands(), kFrame, Aspect::Monitor);
  ASSERT_EQ(shown.size(), 720u * 540);
  int red = 0, blue = 0, mixed = 0;
  for (int y = 0; y < 540; ++y) {
    const auto line = shown.begin() + 720 * y;
    ASSERT_TRUE(std::all_of(line, line + 720, [&](std::uint32_t p) { return p == line[0]; }));
    if (line[0] == kRed) {
      ++red;
      EXPECT_EQ(blue + mixed, 0) << "red below the border at line " << y;
    } else if (line[0] == kBlue) {
      ++blue;
    } else {
      ++mixed;
    }
  }
  EXPECT_LE(mixed, 1);
  EXPECT_NEAR(red, 270, 1);
  EXPECT_NEAR(blue, 270, 1);
}

TEST(ScreenshotTest, NamesTakeTheFirstFreeNumberAndAreMadeAtOnce) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("pt-screenshots-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "picture-test-002.png") << "taken";
  EXPECT_EQ(host::ReserveScreenshotName(folder).filename(), "picture-test-001.png");
  EXPECT_EQ(host::ReserveScreenshotName(folder).filename(), "picture-test-003.png");
  EXPECT_TRUE(std::filesystem::exists(folder / "picture-test-003.png"));
  std::filesystem::remove_all(folder);
  EXPECT_THROW(host::ReserveScreenshotName(folder), std::runtime_error);
}

}  // namespace
