// The whole road of a picture to the screen: sliced, loaded into block 1,
// printed in bright colours, and rendered.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/render/renderer.h"
#include "picture/text_picture.h"
#include "platform/adapter_font.h"
#include "support/machine_fixture.h"

namespace {

class PictureOnScreenTest : public MachineTest {
 protected:
  void SetUp() override {
    picture::InitTextPicture();
    // 16 x 16 pixels: two cells, each scan line a different byte.
    std::vector<std::uint8_t> file = {16, 0, 16, 0};
    for (int i = 0; i < 32; ++i) file.push_back(static_cast<std::uint8_t>(i * 37 + 5));
    picture::BuildPictureFont(file.data(), static_cast<std::uint16_t>(file.size()), 16, 0);
    picture::LoadBuiltinFont();
    picture::EnterPictureMode();
    picture::LoadPictureFont();
    machine.video.SetCursor(0, 25);
  }
  void Put(int column, int row, std::uint8_t code, std::uint8_t attribute) {
    machine.WriteTextCell(column, row, static_cast<std::uint16_t>(attribute << 8 | code));
  }
  // The cell's pixels as lit (foreground colour) or not, 8 columns x 16 lines.
  std::vector<std::uint8_t> CellBits(int column, int row, platform::Rgb foreground) {
    std::vector<std::uint32_t> pixels(720 * 400);
    host::RenderScreen(machine.video, 0, 9, pixels);
    std::vector<std::uint8_t> lines;
    for (int y = 0; y < 16; ++y) {
      std::uint8_t bits = 0;
      for (int x = 0; x < 8; ++x) {
        std::uint8_t rgba[4];
        std::memcpy(rgba, &pixels[(row * 16 + y) * 720 + column * 9 + x], 4);
        if (platform::Rgb{rgba[0], rgba[1], rgba[2]} == foreground)
          bits |= static_cast<std::uint8_t>(0x80 >> x);
      }
      lines.push_back(bits);
    }
    return lines;
  }
  static std::vector<std::uint8_t> Glyph(const std::uint8_t* table, int code) {
    return {table + code * 16, table + code * 16 + 16};
  }
};

TEST_F(PictureOnScreenTest, PictureCodesInWhiteShowThePicturesPixels) {
  Put(6, 6, 1, 0x1F);
  Put(7, 6, 2, 0x1F);
  const platform::Rgb white{0xFF, 0xFF, 0xFF};
  EXPECT_EQ(CellBits(6, 6, white), Glyph(picture::PictureState().PictureFont.data(), 1));
  EXPECT_EQ(CellBits(7, 6, white), Glyph(picture::PictureState().PictureFont.data(), 2));
  // Glyph 1 takes the even bytes of the scan lines.
  EXPECT_EQ(Glyph(picture::PictureState().PictureFont.data(), 1)[3],
            static_cast<std::uint8_t>(6 * 37 + 5));
}

TEST_F(PictureOnScreenTest, GreyTextKeepsTheAdapterFont) {
  Put(10, 3, 0x8A, 0x17);  // К in light grey on blue
  EXPECT_EQ(CellBits(10, 3, platform::VideoAdapter::DacColour(0x07)),
            Glyph(platform::kAdapterFont.data(), 0x8A));
}

TEST_F(PictureOnScreenTest, YellowLetterShowsThePictureCellOfItsCode) {
  Put(20, 10, 'A', 0x1E);
  // The picture has two cells; code 41h has the fill glyph, blank.
  EXPECT_EQ(CellBits(20, 10, platform::VideoAdapter::DacColour(0x3E)),
            std::vector<std::uint8_t>(16, 0));
  Put(21, 10, 2, 0x1E);
  EXPECT_EQ(CellBits(21, 10, platform::VideoAdapter::DacColour(0x3E)),
            Glyph(picture::PictureState().PictureFont.data(), 2));
}

}  // namespace
