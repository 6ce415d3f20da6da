#include <gtest/gtest.h>

#include "run_support.h"

namespace {

using e2e::RunTest;

class SnapshotTest : public RunTest {
 protected:
  // Width and height from a PNG's header chunk.
  static std::pair<unsigned, unsigned> PngSize(const std::string& png) {
    auto word = [&png](std::size_t at) {
      unsigned value = 0;
      for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(png[at + i]);
      return value;
    };
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    return {word(16), word(20)};
  }
};

TEST_F(SnapshotTest, ShotsFollowTheDotsOption) {
  ASSERT_EQ(Run({"--keys={shot:nine.png}", Sample("TEST_FT.PUT")}), 0) << Read("stderr.txt");
  EXPECT_EQ(PngSize(Read("nine.png")), std::make_pair(720u, 400u));
  ASSERT_EQ(Run({"--dots=8", "--keys={shot:eight.png}", Sample("TEST_FT.PUT")}), 0)
      << Read("stderr.txt");
  EXPECT_EQ(PngSize(Read("eight.png")), std::make_pair(640u, 400u));
}

TEST_F(SnapshotTest, VgaStateIsJson) {
  ASSERT_EQ(Run({"--keys={vga:v.json}", Sample("TEST_FT.PUT")}), 0) << Read("stderr.txt");
  const std::string json = Read("v.json");
  for (const char* key : {"\"palette\": [", "\"fontSelect\": ", "\"cursor\": [", "\"blocks\": ["}) {
    EXPECT_NE(json.find(key), std::string::npos) << key;
  }
}

TEST_F(SnapshotTest, UnwritableShotFailsTheRun) {
  EXPECT_NE(Run({"--keys={shot:no/such/dir/a.png}", Sample("TEST_FT.PUT")}), 0);
  EXPECT_NE(Read("stderr.txt").find("no/such/dir/a.png"), std::string::npos) << Read("stderr.txt");
}

}  // namespace
