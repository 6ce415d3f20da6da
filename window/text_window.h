#pragma once
// The text window: a rectangle of the screen with its content buffer (Cells)
// and the screen it covered when it was made (SavedCells).

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/fixed_text.h"
#include "platform/heap.h"

namespace window {

inline constexpr std::uint8_t kFrameSingle = 0xC4;
inline constexpr std::uint8_t kFrameDouble = 0xCD;
inline constexpr std::uint8_t kFrameBlock = 0xDB;
inline constexpr std::uint8_t kFrameOwnCorners = 0xF2;
inline constexpr std::uint8_t kFrameErase = 0x00;

enum FrameMode : std::uint8_t { kScreen = 0, kBuffer = 1, kBoth = 2 };

class TextWindow;
using WindowPtr = std::unique_ptr<TextWindow>;

class TextWindow {
 public:
  // Done: releases both buffers; the screen is not touched.
  virtual ~TextWindow() = default;

  void SetTextColor(std::uint8_t color);
  void SetBackColor(std::uint8_t color);

  // Positions are 1-based in the window. A position outside it (column 0,
  // or past Width or Height) touches no buffer: a put stores nothing, a get
  // leaves ch and attr as they were.
  void PutCell(std::uint8_t col, std::uint8_t row, std::uint8_t ch, std::uint8_t attr);
  void GetCell(std::uint8_t col, std::uint8_t row, std::uint8_t& ch, std::uint8_t& attr) const;
  void GetSavedCell(std::uint8_t col, std::uint8_t row, std::uint8_t& ch, std::uint8_t& attr) const;

  // Painting.
  void ShowWindow();
  void HideWindow();
  void SetShadow(std::uint8_t back, std::uint8_t text);
  void FillWindow(std::uint8_t ch, std::uint8_t back, std::uint8_t text);

  // Text output: into Cells, straight to the screen, or both.
  void PutChar(std::uint8_t col, std::uint8_t row, std::uint8_t ch);
  void PutCharDirect(std::uint8_t col, std::uint8_t row, std::uint8_t ch);
  void PutCharBoth(std::uint8_t col, std::uint8_t row, std::uint8_t ch);
  void PutText(std::uint8_t col, std::uint8_t row, std::string_view s);
  void WriteText(std::uint8_t col, std::uint8_t row, std::string_view s);

  // Frames.
  void DrawFrame(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                 std::uint8_t mode, std::uint8_t style);

  // Opens the window onto the screen behind a frame growing from its centre.
  void ZoomOpen(std::uint8_t style);

  // Edits text in the field at (x, y), maxLen cells wide; returns with the
  // key that ended the edit in key.
  void EditLine(std::uint8_t x, std::uint8_t y, std::uint8_t& key, std::uint8_t maxLen,
                platform::Text79& text);
  void SetEditColors(std::uint8_t back, std::uint8_t text);

  std::uint8_t BackColor = 0;
  std::uint8_t TextColor = 0;
  std::uint8_t Attr = 0;
  std::uint8_t X1 = 0;
  std::uint8_t Y1 = 0;
  std::uint8_t X2 = 0;
  std::uint8_t Y2 = 0;
  platform::HeapBlock SavedCells;
  platform::HeapBlock Cells;
  std::uint8_t Width = 0;
  std::uint8_t Height = 0;
  bool ShadowOn = false;
  bool Framed = false;
  std::uint8_t FrameStyle = ' ';
  std::uint8_t ShadowBackColor = 0;
  std::uint8_t ShadowTextColor = 0;
  std::uint8_t ShadowAttr = 0;
  bool EditFresh = false;
  bool EditColorsOn = false;
  std::uint8_t EditBackColor = 0;
  std::uint8_t EditTextColor = 0;
  std::uint8_t FreshBackColor = 0;
  std::uint8_t FreshTextColor = 0;
  std::uint8_t EditFilter = 0;
  bool EditInsert = true;
  bool Zooming = false;
  std::uint8_t EditMask = ' ';

 private:
  friend WindowPtr MakeWindow(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t,
                              std::uint8_t);
  friend struct WindowLoader;  // Load makes windows from stored records
  TextWindow() = default;

  void PutFrameChar(std::uint8_t col, std::uint8_t row, std::uint8_t mode, std::uint8_t ch);
  void EraseFrame(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);
  bool Holds(std::uint8_t col, std::uint8_t row) const {
    return col >= 1 && col <= Width && row >= 1 && row <= Height;
  }
  std::size_t CellIndex(std::uint8_t col, std::uint8_t row) const {
    return ((row - 1u) * Width + col - 1u) * 2u;
  }
  void PaintFrom(bool saved);
};

// A cell's attribute from a window's colours, in 8 bits as the window keeps
// them: a background above 15 wraps into the text colour's bits.
constexpr std::uint8_t AttrOf(std::uint8_t back, std::uint8_t text) {
  return static_cast<std::uint8_t>(back * 16 + text);
}

// True when columns x1..x2 and rows y1..y2 lie on the screen, in that order.
bool CornersFit(unsigned x1, unsigned y1, unsigned x2, unsigned y2);

// A window over screen columns x1..x2, rows y1..y2, not yet shown. Corners
// outside the screen end the program with the fatal window report.
WindowPtr MakeWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                     std::uint8_t back, std::uint8_t text);
// Hides the window, restoring the screen beneath, and releases it.
void CloseWindow(WindowPtr& window);
// Releases the window without touching the screen.
void Done(WindowPtr& window);
// Takes the window off the screen ring by ring, restoring the screen beneath
// from the outside in, and releases it. Style 0 moves a frame of spaces.
void ZoomClose(WindowPtr& window, std::uint8_t style);

struct ZoomRect {
  std::uint8_t x1, y1, x2, y2;
  friend bool operator==(const ZoomRect&, const ZoomRect&) = default;
};
// The innermost ring of a window of this size: the first frame of ZoomOpen.
ZoomRect ZoomStartRect(std::uint8_t width, std::uint8_t height);

// The console's active rectangle, 1-based corners, taken as they are.
void SetCrtWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);
void HideCursor();
[[noreturn]] void FatalWindowError(std::string_view message);

}  // namespace window
