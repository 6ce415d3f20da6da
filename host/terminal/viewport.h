#pragma once
// Which part of the 80x25 screen a terminal of some size shows, and where:
// a larger terminal shows all of it in the middle; a smaller one the window
// in front (the picture's, or a box over it) and the hint line at the bottom,
// its middle left out when the terminal is narrower than the line.

#include <optional>
#include <string>

#include "host/terminal/screen.h"
#include "host/terminal/tty.h"

namespace host {

struct Viewport {
  int firstColumn = 0, firstRow = 0;  // the screen cell shown at the view's top left
  int columns = 0, rows = 0;          // how many of the screen's cells are shown
  int left = 0, top = 0;              // where the view starts on the terminal, 0-based
  // The view's last row shows the screen's last row (the hint line) in place
  // of its own, cut to the view's width in the middle.
  bool hintPinned = false;
  friend bool operator==(const Viewport&, const Viewport&) = default;

  bool Shows(int column, int row) const {
    return column >= firstColumn && column < firstColumn + columns && row >= firstRow &&
           row < firstRow + rows;
  }
  bool Whole() const {
    return columns == platform::kScreenColumns && rows == platform::kScreenRows;
  }
};

// A rectangle of screen cells, its edges included.
struct CellRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const CellRect&, const CellRect&) = default;
};

// The window in front: the smallest rectangle on the screen framed with box
// drawing (corners and lines, single or double), short of the whole screen.
std::optional<CellRect> FrontWindow(const TerminalScreen& screen);

// What of the window in front a small terminal keeps in view: the picture's
// cells in it with a cell around them, or else the whole window.
std::optional<CellRect> Focus(std::optional<CellRect> front, const CellMask& picture);

// Below this a terminal shows too little to be of use, and gets a notice instead.
inline constexpr int kSmallestColumns = 40;
inline constexpr int kSmallestRows = 12;

// Whether the terminal shows all of the screen.
bool HoldsWholeScreen(TerminalSize terminal);

// Empty when the terminal is too small to be of use. A smaller terminal
// keeps `front` (see Focus) in view where it can, else the cursor, and the
// hint line.
std::optional<Viewport> ChooseViewport(TerminalSize terminal, const TerminalCursor& cursor,
                                       std::optional<CellRect> front = std::nullopt);

// Appends the move of the terminal's cursor to screen cell (column, row) of the view.
void AppendCursorTo(std::string& out, const Viewport& view, int column, int row);

// Puts the hint line in the view's last row when the view pins it: the line
// without the borders around it, its middle left out (…) to fit.
void PinHintLine(TerminalScreen& screen, const Viewport& view);

// Puts a marker on each edge of the view beyond which screen cells are
// hidden, on a cell of a border or a fill near the edge's middle; an edge
// with no such cell stays unmarked, so no marker covers text or the picture.
void MarkHiddenEdges(TerminalScreen& screen, const Viewport& view, const CellMask& picture);

}  // namespace host
