#include "host/desktop/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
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

// A menu may start the program where it cannot write: the screenshot goes to
// the pictures folder user-dirs.dirs names, or without one to the home folder.
TEST(ScreenshotTest, ScreenshotsFallBackToPicturesThenHome) {
  namespace fs = std::filesystem;
  const fs::path home = fs::temp_directory_path() / ("pt-home-" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home / ".config");
  fs::create_directories(home / "Bilder");
  std::ofstream(home / ".config" / "user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  const auto keep = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  };
  const auto oldHome = keep("HOME"), oldConfig = keep("XDG_CONFIG_HOME");
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  const fs::path unwritable = home / "no-such-folder";

  const auto folders = host::ScreenshotFolders(unwritable);
  EXPECT_EQ(folders, (std::vector<fs::path>{unwritable, home / "Bilder", home}));
  EXPECT_EQ(host::ReserveScreenshotName(folders), home / "Bilder" / "picture-test-001.png");
  fs::remove_all(home / "Bilder");
  EXPECT_EQ(host::ReserveScreenshotName(host::ScreenshotFolders(unwritable)),
            home / "picture-test-001.png");
  // With nowhere to write, the first folder's failure is the one told.
  ::setenv("HOME", (home / "gone").c_str(), 1);
  try {
    host::ReserveScreenshotName(host::ScreenshotFolders(unwritable));
    ADD_FAILURE() << "no folder took the screenshot, yet a name came back";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("no-such-folder"), std::string::npos) << error.what();
  }

  oldHome ? ::setenv("HOME", oldHome->c_str(), 1) : ::unsetenv("HOME");
  if (oldConfig) ::setenv("XDG_CONFIG_HOME", oldConfig->c_str(), 1);
  fs::remove_all(home);
}

}  // namespace
