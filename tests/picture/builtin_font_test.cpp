#include "picture/builtin_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "support/machine_fixture.h"

namespace {

using picture::FindBuiltinFont;
using picture::FindFontMarker;
using picture::FontHolder;

std::vector<std::uint8_t> Zeros(std::size_t size) {
  return std::vector<std::uint8_t>(size, 0);
}

std::vector<std::uint8_t> WithRun(std::vector<std::uint8_t> bytes, std::size_t at,
                                  std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) bytes[at + i] = 0x55;
  return bytes;
}

TEST(FindFontMarkerTest, FindsTheByteAfterTheFifthMarkerByte) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::optional<std::size_t> expected;
  };
  std::vector<std::uint8_t> broken = Zeros(20);
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 7, 8, 9}) broken[i] = 0x55;
  const Case cases[] = {
      {"at the start", WithRun(Zeros(20), 0, 5), 5},
      {"run of seven: the sixth 55h is the table's first byte", WithRun(Zeros(20), 0, 7), 5},
      {"a run of four does not count", broken, 10},
      {"fifth byte at offset 253", WithRun(Zeros(300), 249, 5), 254},
      {"fifth byte at offset 254", WithRun(Zeros(300), 250, 5), std::nullopt},
      {"no marker", Zeros(300), std::nullopt},
      {"shorter than the limit, marker at its end", WithRun(Zeros(12), 7, 5), 12},
      {"shorter than the limit, run cut off", WithRun(Zeros(12), 8, 4), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FindFontMarker(c.bytes), c.expected) << c.name;
}

TEST(BuiltinFontTest, LiesFifteenBytesIntoTheHolder) {
  const auto holder = FontHolder();
  ASSERT_GE(holder.size(), 15u + picture::kBuiltinFontBytes);
  EXPECT_EQ(holder[0], 0x55);
  EXPECT_NE(holder[1], 0x55);
  EXPECT_EQ(FindBuiltinFont(), holder.data() + 15);
}

class MarkedTableTest : public MachineTest {};

TEST_F(MarkedTableTest, MissingMarkerEndsTheProgramWithCodeOneSilently) {
  const std::string before = RowChars(1);
  const auto bytes = Zeros(300);
  EXPECT_EQ(platform::RunProgram(machine, [&bytes] { picture::FindMarkedTable(bytes); }), 1);
  EXPECT_EQ(RowChars(1), before);
}

std::vector<std::uint8_t> Glyph(std::uint8_t code) {
  const std::uint8_t* font = FindBuiltinFont();
  return {font + code * 16, font + code * 16 + 16};
}

std::vector<std::uint8_t> Lines(std::initializer_list<std::pair<int, std::uint8_t>> runs) {
  std::vector<std::uint8_t> lines;
  for (const auto& [count, value] : runs)
    lines.insert(lines.end(), static_cast<std::size_t>(count), value);
  return lines;
}

std::vector<std::uint8_t> Alternating(std::uint8_t even, std::uint8_t odd) {
  std::vector<std::uint8_t> lines;
  for (int i = 0; i < 8; ++i) lines.insert(lines.end(), {even, odd});
  return lines;
}

TEST(BuiltinFontTest, FramePiecesAndShadesHaveTheirExactPatterns) {
  struct Case {
    std::uint8_t code;
    std::vector<std::uint8_t> lines;
  };
  const Case cases[] = {
      {0xB0, Alternating(0x44, 0x11)},
      {0xB1, Alternating(0xAA, 0x55)},
      {0xB2, Alternating(0x77, 0xDD)},
      {0xB3, Lines({{16, 0x18}})},
      {0xBA, Lines({{16, 0x36}})},
      {0xC4, Lines({{8, 0}, {1, 0xFF}, {7, 0}})},
      {0xCD, Lines({{6, 0}, {1, 0xFF}, {1, 0}, {1, 0xFF}, {7, 0}})},
      {0xDA, Lines({{8, 0}, {1, 0x1F}, {7, 0x18}})},
      {0xBF, Lines({{8, 0}, {1, 0xF8}, {7, 0x18}})},
      {0xC0, Lines({{8, 0x18}, {1, 0x1F}, {7, 0}})},
      {0xD9, Lines({{8, 0x18}, {1, 0xF8}, {7, 0}})},
      {0xC9, Lines({{6, 0}, {1, 0x3F}, {1, 0x30}, {1, 0x37}, {7, 0x36}})},
      {0xBB, Lines({{6, 0}, {1, 0xFE}, {1, 0x06}, {1, 0xF6}, {7, 0x36}})},
      {0xC8, Lines({{6, 0x36}, {1, 0x37}, {1, 0x30}, {1, 0x3F}, {7, 0}})},
      {0xBC, Lines({{6, 0x36}, {1, 0xF6}, {1, 0x06}, {1, 0xFE}, {7, 0}})},
      {0xDB, Lines({{16, 0xFF}})},
      {0xDC, Lines({{8, 0}, {8, 0xFF}})},
      {0xDD, Lines({{16, 0xF0}})},
      {0xDE, Lines({{16, 0x0F}})},
      {0xDF, Lines({{8, 0xFF}, {8, 0}})},
  };
  for (const Case& c : cases) EXPECT_EQ(Glyph(c.code), c.lines) << std::hex << int{c.code};
}

// The strokes of a line-drawing piece: up, down, left, right; 0 none, 1 single, 2 double.
struct Piece {
  std::uint8_t code;
  const char* arms;
  int Arm(int side) const { return arms[side] - '0'; }
};
enum Side { kUp, kDown, kLeft, kRight };

constexpr Piece kPieces[] = {
    {0xB3, "1100"}, {0xB4, "1110"}, {0xB5, "1120"}, {0xB6, "2210"}, {0xB7, "0210"}, {0xB8, "0120"},
    {0xB9, "2220"}, {0xBA, "2200"}, {0xBB, "0220"}, {0xBC, "2020"}, {0xBD, "2010"}, {0xBE, "1020"},
    {0xBF, "0110"}, {0xC0, "1001"}, {0xC1, "1011"}, {0xC2, "0111"}, {0xC3, "1101"}, {0xC4, "0011"},
    {0xC5, "1111"}, {0xC6, "1102"}, {0xC7, "2201"}, {0xC8, "2002"}, {0xC9, "0202"}, {0xCA, "2022"},
    {0xCB, "0222"}, {0xCC, "2202"}, {0xCD, "0022"}, {0xCE, "2222"}, {0xCF, "1022"}, {0xD0, "2011"},
    {0xD1, "0122"}, {0xD2, "0211"}, {0xD3, "2001"}, {0xD4, "1002"}, {0xD5, "0102"}, {0xD6, "0201"},
    {0xD7, "2211"}, {0xD8, "1122"}, {0xD9, "1010"}, {0xDA, "0101"},
};

// The lit pixels of a glyph along one of its edges: a column as a mask of scan
// lines, a scan line as its byte.
unsigned Edge(std::uint8_t code, Side side) {
  const auto glyph = Glyph(code);
  if (side == kUp) return glyph.front();
  if (side == kDown) return glyph.back();
  const std::uint8_t bit = side == kLeft ? 0x80 : 0x01;
  unsigned mask = 0;
  for (std::size_t line = 0; line < glyph.size(); ++line)
    if (glyph[line] & bit) mask |= 1u << line;
  return mask;
}

TEST(BuiltinFontTest, LineDrawingPiecesMeetEveryNeighbourWithTheSameStroke) {
  // Each piece beside every piece whose facing stroke is of the same kind: to
  // its right and below it.
  for (const Piece& a : kPieces) {
    for (const Piece& b : kPieces) {
      if (a.Arm(kRight) != 0 && a.Arm(kRight) == b.Arm(kLeft)) {
        EXPECT_EQ(Edge(a.code, kRight), Edge(b.code, kLeft))
            << std::hex << int{a.code} << " beside " << int{b.code};
      }
      if (a.Arm(kDown) != 0 && a.Arm(kDown) == b.Arm(kUp)) {
        EXPECT_EQ(Edge(a.code, kDown), Edge(b.code, kUp))
            << std::hex << int{a.code} << " above " << int{b.code};
      }
    }
  }
}

TEST(BuiltinFontTest, LineDrawingPiecesLeaveTheEdgesWithoutAStrokeBlank) {
  for (const Piece& piece : kPieces) {
    for (Side side : {kUp, kDown, kLeft, kRight}) {
      if (piece.Arm(side) == 0) {
        EXPECT_EQ(Edge(piece.code, side), 0u) << std::hex << int{piece.code} << " side " << side;
      } else {
        EXPECT_NE(Edge(piece.code, side), 0u) << std::hex << int{piece.code} << " side " << side;
      }
    }
  }
}

TEST(BuiltinFontTest, TheWideLettersAllReachTheLastColumn) {
  for (int code : {0x84, 0x94, 0x99, 0xA4, 0xE4, 0xE9}) {  // Д Ф Щ д ф щ
    const auto glyph = Glyph(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(std::any_of(glyph.begin(), glyph.end(), [](std::uint8_t b) { return b & 1; }))
        << std::hex << code;
  }
}

TEST(BuiltinFontTest, OnlyNulSpaceAndFfAreBlankAndNoLetterUsesTheLastLine) {
  for (int code = 0; code < 256; ++code) {
    const auto glyph = Glyph(static_cast<std::uint8_t>(code));
    const bool blank =
        std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t b) { return b == 0; });
    EXPECT_EQ(blank, code == 0x00 || code == 0x20 || code == 0xFF) << std::hex << code;
    const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
                        (code >= 0x80 && code <= 0xAF) || (code >= 0xE0 && code <= 0xF9);
    if (letter) {
      EXPECT_EQ(glyph[15], 0) << std::hex << code;
    }
  }
}

}  // namespace
