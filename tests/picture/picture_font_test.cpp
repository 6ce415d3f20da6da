#include "picture/picture_font.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "support/machine_fixture.h"

namespace {

using picture::BuildPictureFont;
using picture::PictureRows;
using picture::PictureRowText;
using picture::PictureState;

std::vector<std::uint8_t> Picture(std::uint16_t width, std::uint16_t height,
                                  std::size_t dataBytes) {
  std::vector<std::uint8_t> bytes = {
      static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
      static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8)};
  for (std::size_t i = 0; i < dataBytes; ++i) bytes.push_back(static_cast<std::uint8_t>(i + 1));
  return bytes;
}

void Build(const std::vector<std::uint8_t>& bytes, std::uint8_t fill = 0) {
  BuildPictureFont(bytes.data(), static_cast<std::uint16_t>(bytes.size()), 16, fill);
}

std::uint8_t GlyphByte(int glyph, int line) {
  return PictureState().PictureFont[glyph * 16 + line];
}

std::vector<int> Codes(std::uint16_t row) {
  const auto text = PictureRowText(row);
  std::vector<int> codes;
  for (std::size_t i = 1; i <= text.Length(); ++i) codes.push_back(text.At(i));
  return codes;
}

class PictureFontTest : public MachineTest {
 protected:
  void SetUp() override { picture::InitPictureFont(); }
};

TEST_F(PictureFontTest, SlicesTwoByTwoCellsInReadingOrder) {
  Build(Picture(16, 32, 64));  // data byte i holds i + 1
  EXPECT_EQ(PictureState().CellColumns, 2);
  EXPECT_EQ(PictureRows(), 2);
  for (int line = 0; line < 16; ++line) {
    EXPECT_EQ(GlyphByte(1, line), 1 + 2 * line) << line;
    EXPECT_EQ(GlyphByte(2, line), 2 + 2 * line) << line;
    EXPECT_EQ(GlyphByte(3, line), 33 + 2 * line) << line;
    EXPECT_EQ(GlyphByte(4, line), 34 + 2 * line) << line;
  }
  EXPECT_EQ(Codes(1), (std::vector<int>{1, 2}));
  EXPECT_EQ(Codes(2), (std::vector<int>{3, 4}));
  EXPECT_TRUE(Codes(0).empty());
  EXPECT_TRUE(Codes(3).empty());
}

TEST_F(PictureFontTest, OddWidthKeepsStoredPaddingBits) {
  auto bytes = Picture(12, 16, 32);
  for (std::size_t i = 4; i < bytes.size(); ++i) bytes[i] = 0xFF;
  Build(bytes);
  EXPECT_EQ(PictureState().CellColumns, 2);
  EXPECT_EQ(GlyphByte(2, 0), 0xFF);  // the low 4 bits beyond the width reach the glyph
}

TEST_F(PictureFontTest, LinesBelowThePictureKeepTheFill) {
  Build(Picture(8, 20, 20), 0xAA);
  EXPECT_EQ(PictureRows(), 2);
  for (int line = 0; line < 4; ++line) EXPECT_EQ(GlyphByte(2, line), 17 + line);
  for (int line = 4; line < 16; ++line) EXPECT_EQ(GlyphByte(2, line), 0xAA);
  EXPECT_EQ(GlyphByte(0, 0), 0xAA);  // glyph 0 is never written by the slicer
}

TEST_F(PictureFontTest, ExtraBytesBeyondTheHeaderAreTaken) {
  Build(Picture(8, 20, 32), 0);
  EXPECT_EQ(GlyphByte(2, 15), 32);
}

TEST_F(PictureFontTest, ZeroSizesGiveEmptyRows) {
  Build(Picture(0, 32, 0));
  EXPECT_EQ(PictureState().CellColumns, 0);
  EXPECT_EQ(PictureRows(), 2);
  EXPECT_TRUE(Codes(1).empty());

  Build(Picture(16, 0, 0));
  EXPECT_EQ(PictureRows(), 0);
}

TEST_F(PictureFontTest, HeaderOnlyFillsEveryGlyph) {
  Build(Picture(16, 16, 0), 0x5A);
  EXPECT_EQ(PictureRows(), 1);
  for (std::uint8_t byte : PictureState().PictureFont) ASSERT_EQ(byte, 0x5A);
}

TEST_F(PictureFontTest, RefusedSizesChangeNothing) {
  Build(Picture(16, 32, 64));
  const auto before = PictureState().PictureFont;
  for (std::size_t size : {3u, 4101u}) {
    auto bytes = Picture(8, 16, size >= 4 ? size - 4 : 0);
    bytes.resize(size);
    Build(bytes, 0xEE);
    EXPECT_EQ(PictureState().PictureFont, before) << size;
    EXPECT_EQ(PictureRows(), 2) << size;
  }
}

// Pictures beyond 255 cells: no write outside the table, and every code a row
// prints has its glyph.
TEST_F(PictureFontTest, OversizedPicturesStayInsideTheTable) {
  struct Case {
    std::uint16_t width, height;
  };
  for (const Case c : {Case{128, 256}, Case{2048, 16}, Case{65535, 65535}, Case{8, 4096}}) {
    Build(Picture(c.width, c.height, 4096), 0);
    const auto& state = PictureState();
    int highest = 0;
    for (std::uint16_t row = 1; row <= PictureRows(); ++row) {
      for (int code : Codes(row)) highest = std::max(highest, code);
    }
    EXPECT_LE(highest, 255) << c.width << "x" << c.height;
    EXPECT_LE(PictureRows(), 255);
    const std::size_t rowsTimesColumns = std::size_t{state.CellRows} * state.CellColumns;
    EXPECT_EQ(highest, static_cast<int>(std::min<std::size_t>(rowsTimesColumns, 255)));
  }
  // 256 cells of data: cell 256 is dropped, cell 255 is stored.
  Build(Picture(8, 4096, 4096), 0);
  EXPECT_EQ(PictureRows(), 255);
  EXPECT_EQ(GlyphByte(255, 15), static_cast<std::uint8_t>(255 * 16));
}

}  // namespace

namespace {

// A taller cell leaves room for fewer glyphs; rows print no code beyond them.
TEST_F(PictureFontTest, TallCellsPrintOnlyCodesWithGlyphs) {
  auto bytes = Picture(8, 4096, 4096);  // 241 rows of one cell
  BuildPictureFont(bytes.data(), static_cast<std::uint16_t>(bytes.size()), 17, 0);
  int highest = 0;
  for (std::uint16_t row = 1; row <= PictureRows(); ++row) {
    for (int code : Codes(row)) highest = std::max(highest, code);
  }
  EXPECT_EQ(highest, 4096 / 17 - 1);
}

}  // namespace
