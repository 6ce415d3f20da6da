#pragma once
// Which part of the 80x25 screen a terminal of some size shows, and where:
// a larger terminal shows all of it in the middle, a smaller one the part that
// keeps the cursor and the bottom rows (where the program puts its hints).

#include <optional>
#include <string>

#include "host/terminal/screen.h"
#include "host/terminal/tty.h"

namespace host {

struct Viewport {
  int firstColumn = 0, firstRow = 0;  // the screen cell shown at the view's top left
  int columns = 0, rows = 0;          // how many of the screen's cells are shown
  int left = 0, top = 0;              // where the view starts on the terminal, 0-based
  friend bool operator==(const Viewport&, const Viewport&) = default;

  bool Shows(int column, int row) const {
    return column >= firstColumn && column < firstColumn + columns && row >= firstRow &&
           row < firstRow + rows;
  }
  bool Whole() const {
    return columns == platform::kScreenColumns && rows == platform::kScreenRows;
  }
};

// Below this a terminal shows too little to be of use, and gets a notice instead.
inline constexpr int kSmallestColumns = 40;
inline constexpr int kSmallestRows = 12;

// Empty when the terminal is too small to be of use.
std::optional<Viewport> ChooseViewport(TerminalSize terminal, const TerminalCursor& cursor);

// Appends the move of the terminal's cursor to screen cell (column, row) of the view.
void AppendCursorTo(std::string& out, const Viewport& view, int column, int row);

// Puts a marker on each edge of the view beyond which screen cells are hidden.
void MarkHiddenEdges(TerminalScreen& screen, const Viewport& view);

}  // namespace host
