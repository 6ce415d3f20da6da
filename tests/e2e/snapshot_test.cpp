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
  EXPECT_EQ(Run({"--keys={shot:no/such/dir/a.png}", Sample("TEST_FT.PUT")}), 2);
  EXPECT_NE(Read("stderr.txt").find("no/such/dir/a.png"), std::string::npos) << Read("stderr.txt");
}

}  // namespace

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

// The shot at the key wait shows the sample's own pixels where its codes
// stand: picture cell 1 at screen column 7, row 7, white on blue.
TEST_F(SnapshotTest, ShotShowsThePicturesPixelsWhereItsCodesStand) {
  ASSERT_EQ(Run({"--keys={shot:p.png}x", Sample("TEST_FT.PUT")}), 0) << Read("stderr.txt");
  int width = 0, height = 0, channels = 0;
  const std::string png = Read("p.png");
  stbi_uc* pixels =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                            static_cast<int>(png.size()), &width, &height, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(width, 720);
  std::ifstream in(Sample("TEST_FT.PUT"), std::ios::binary);
  const std::string picture{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const int bytesPerLine = (static_cast<std::uint8_t>(picture[0]) + 7) / 8;
  for (const int cell : {0, 5, 17}) {  // cells 1, 6 and 18 of the first row
    for (int line = 0; line < 16; ++line) {
      const auto bits = static_cast<std::uint8_t>(picture[4 + line * bytesPerLine + cell]);
      for (int x = 0; x < 8; ++x) {
        const stbi_uc* p = pixels + ((6 * 16 + line) * 720 + (6 + cell) * 9 + x) * 3;
        const bool lit = (bits & (0x80 >> x)) != 0;
        EXPECT_EQ(p[0], lit ? 0xFF : 0x00) << cell << " " << line << " " << x;
        EXPECT_EQ(p[2], lit ? 0xFF : 0xAA) << cell << " " << line << " " << x;
      }
    }
  }
  stbi_image_free(pixels);
}

}  // namespace
