#pragma once
// The VGA adapter as the program and the frontends see it: text memory,
// character-generator RAM with four font blocks, the character-map select,
// palette registers and DAC, cursor, blink.

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr std::uint16_t kColourTextSegment = 0xB800;
inline constexpr std::uint16_t kMonoTextSegment = 0xB000;

inline constexpr int kGlyphHeight = 16;
inline constexpr int kGlyphSlotBytes = 32;
using FontBlock = std::array<std::uint8_t, 256 * kGlyphSlotBytes>;
// A glyph table as programs pass it: 256 glyphs of 16 bytes.
using GlyphTable = std::array<std::uint8_t, 256 * kGlyphHeight>;

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

class VideoAdapter {
 public:
  VideoAdapter();

  // Text memory: the 64 KiB from B000:0000 to BFFF:FFFF, addressed by segment
  // and offset.
  std::uint16_t ReadWord(std::uint16_t segment, std::uint16_t offset) const;
  void WriteWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t word);

  // The CGA status port 3DAh: bit 0 toggles the way a retrace would, so a
  // program waiting on it makes progress.
  std::uint8_t ReadStatusPort();

  FontBlock& Block(int index) { return blocks_[index]; }
  const FontBlock& Block(int index) const { return blocks_[index]; }
  void LoadGlyphs(int block, const std::uint8_t* table, int count, int first, int height);

  // Character-map select: which block attribute bit 3 = 0 and = 1 draw from.
  std::uint8_t MapSelect() const { return mapSelect_; }
  void SetMapSelect(std::uint8_t bl);
  int BlockFor(std::uint8_t attribute) const;

  const std::array<std::uint8_t, 17>& Palette() const { return palette_; }
  void SetPalette(const std::array<std::uint8_t, 17>& palette);
  // The DAC as a VGA sets it at mode 03h: the 64 EGA colours of the 6-bit rgbRGB values.
  static Rgb DacColour(std::uint8_t value);
  Rgb Colour(int textColour) const { return DacColour(palette_[textColour & 15]); }

  int CursorColumn() const { return cursorColumn_; }
  int CursorRow() const { return cursorRow_; }
  void SetCursor(int column, int row);
  std::uint8_t CursorStart() const { return cursorStart_; }
  std::uint8_t CursorEnd() const { return cursorEnd_; }
  void SetCursorShape(std::uint8_t start, std::uint8_t end);

  // Attribute bit 7: blink (true) or bright background (false).
  bool BlinkEnabled() const { return blinkEnabled_; }
  void SetBlinkEnabled(bool enabled);
  // In 9-dot cells, codes C0h-DFh repeat their 8th column in the 9th, so
  // box-drawing pieces join; every other code leaves it as background.
  bool LineGraphics() const { return lineGraphics_; }
  void SetLineGraphics(bool enabled);
  bool MonoMode() const { return monoMode_; }
  void SetMonoMode(bool mono);

  // Counts every visible change, so a frontend redraws only when it moved.
  std::uint64_t Generation() const { return generation_; }
  std::uint64_t WordsWritten() const { return wordsWritten_; }

  // The 80x25 cells of the visible page, character then attribute.
  std::array<std::uint8_t, 4000> Screen() const;
  void SetScreen(const std::array<std::uint8_t, 4000>& image);

 private:
  std::array<std::uint8_t, 0x10000> textMemory_{};
  std::array<FontBlock, 4> blocks_{};
  std::uint8_t mapSelect_ = 0;
  std::array<std::uint8_t, 17> palette_{};
  int cursorColumn_ = 0, cursorRow_ = 0;
  std::uint8_t cursorStart_ = 13, cursorEnd_ = 14;
  bool blinkEnabled_ = true;
  bool lineGraphics_ = true;
  bool monoMode_ = false;
  std::uint8_t statusReads_ = 0;
  std::uint64_t generation_ = 0;
  std::uint64_t wordsWritten_ = 0;
};

}  // namespace platform
