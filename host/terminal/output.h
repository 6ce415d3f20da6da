#pragma once
// Turns terminal cells into the bytes that show them: only the cells that
// changed since the last frame, with as few cursor moves and colour changes
// as the run of changes allows.

#include <optional>
#include <string>

#include "host/terminal/screen.h"
#include "host/terminal/viewport.h"

namespace host {

class ScreenWriter {
 public:
  explicit ScreenWriter(ColourMode mode) : mode_(mode) {}

  // Appends what turns the last frame into this one, showing the cells of the
  // view where it stands on the terminal.
  void Draw(const TerminalScreen& screen, const TerminalCursor& cursor, std::string& out,
            const Viewport& view = kWholeScreen);
  // Something else moved the terminal's cursor (an image was drawn): puts it
  // back where the screen has it.
  void PutCursorBack(std::string& out);

  bool Valid() const { return valid_; }
  const Viewport& View() const { return view_; }
  // The terminal's content is unknown (a resize, a resume, a notice shown):
  // the next Draw clears it and sends every cell.
  void Invalidate() { valid_ = false; }

  // A terminal too small for the screen: a notice in place of a garbled picture.
  void DrawTooSmall(int columns, int rows, std::string& out);

  // The whole screen at the terminal's top left.
  static constexpr Viewport kWholeScreen{0, 0, platform::kScreenColumns, platform::kScreenRows,
                                         0, 0};

 private:
  void MoveTo(int column, int row, std::string& out);
  void SetPen(const TerminalCell& cell, std::string& out);
  void SetMonoPen(const TerminalCell& cell, std::string& out);
  void PlaceCursor(const TerminalCursor& cursor, std::string& out);

  ColourMode mode_;
  TerminalScreen shown_{};
  bool valid_ = false;
  // The colours the terminal writes in; empty when unknown.
  std::optional<CellColours> pen_;
  bool monoReverse_ = false;
  // Where the terminal's cursor is, in screen cells; column -1 when unknown.
  int column_ = -1, row_ = -1;
  Viewport view_ = kWholeScreen;
  TerminalCursor cursor_;
  bool cursorKnown_ = false;
};

}  // namespace host
