#include "host/script/vga_state.h"

#include <gtest/gtest.h>

#include <regex>

#include "support/machine_fixture.h"

namespace {

class VgaStateTest : public MachineTest {};

TEST_F(VgaStateTest, RecordsPaletteSelectCursorAndSixteenBytesOfEachGlyph) {
  platform::VideoAdapter& video = machine.video;
  std::array<std::uint8_t, 17> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i + 40);
  video.SetPalette(palette);
  video.SetMapSelect(0x04);
  video.SetCursor(2, 4);
  for (int block = 0; block < 4; ++block) video.Block(block).fill(0);
  video.Block(2)[1 * 32 + 0] = 0xAB;
  video.Block(2)[1 * 32 + 15] = 0xCD;
  video.Block(2)[1 * 32 + 16] = 0xEE;  // beyond the 16 lines a glyph shows

  const std::string json = host::VgaStateJson(video);
  EXPECT_NE(
      json.find(
          "\"palette\": [40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56]"),
      std::string::npos)
      << json.substr(0, 200);
  EXPECT_NE(json.find("\"fontSelect\": 4"), std::string::npos);
  EXPECT_NE(json.find("\"cursor\": [3, 5]"), std::string::npos);

  const std::regex block("\"([0-9a-f]*)\"");
  std::vector<std::string> blocks;
  for (auto it = std::sregex_iterator(json.begin(), json.end(), block);
       it != std::sregex_iterator(); ++it) {
    blocks.push_back((*it)[1]);
  }
  ASSERT_EQ(blocks.size(), 4u);
  for (const std::string& hex : blocks) EXPECT_EQ(hex.size(), 8192u);
  EXPECT_EQ(blocks[2].substr(32, 32), "ab0000000000000000000000000000cd");
  EXPECT_EQ(blocks[2].find_first_not_of('0', 64), std::string::npos);
  EXPECT_EQ(blocks[1], std::string(8192, '0'));
}

}  // namespace
