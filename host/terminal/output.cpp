#include "host/terminal/output.h"

#include "platform/cp866.h"

namespace host {

namespace {

constexpr const char* kClear = "\x1b[0m\x1b[2J";
constexpr const char* kShowCursor = "\x1b[?25h";
constexpr const char* kHideCursor = "\x1b[?25l";

CellColours ColoursOf(const TerminalCell& cell) {
  return {cell.foreground, cell.background, cell.blink};
}

}  // namespace

void ScreenWriter::MoveTo(int column, int row, std::string& out) {
  if (column == column_ && row == row_) return;
  if (row == row_ && column > column_ && column_ >= 0 && column - column_ <= 3) {
    // A short hop is cheaper as the cells themselves, already shown.
    const int at = row * platform::kScreenColumns;
    bool samePen = pen_.has_value();
    for (int c = column_; c < column && samePen; ++c) samePen = ColoursOf(shown_[at + c]) == *pen_;
    if (samePen) {
      for (int c = column_; c < column; ++c) platform::AppendUtf8(out, shown_[at + c].character);
      column_ = column;
      return;
    }
  }
  AppendCursorTo(out, view_, column, row);
  column_ = column;
  row_ = row;
}

void ScreenWriter::SetMonoPen(const TerminalCell& cell, std::string& out) {
  const bool reverse = MonoReverse(cell.foreground, cell.background);
  if (pen_ && reverse == monoReverse_ && cell.blink == pen_->blink) return;
  out += "\x1b[0";
  if (cell.blink) out += ";5";
  if (reverse) out += ";7";
  out += 'm';
  pen_ = ColoursOf(cell);
  monoReverse_ = reverse;
}

void ScreenWriter::SetPen(const TerminalCell& cell, std::string& out) {
  if (mode_ == ColourMode::Mono) {
    SetMonoPen(cell, out);
    return;
  }
  // Parameters go straight into out; a pen that needs none takes the
  // introducer back out again.
  const std::size_t start = out.size();
  out += "\x1b[";
  const std::size_t first = out.size();
  auto separate = [&out, first] {
    if (out.size() > first) out += ';';
  };
  if (!pen_) {
    out += '0';
    if (cell.blink) out += ";5";
  } else if (cell.blink != pen_->blink) {
    out += cell.blink ? "5" : "25";
  }
  if (!pen_ || cell.foreground != pen_->foreground) {
    separate();
    AppendColourParameters(out, true, cell.foreground, mode_);
  }
  if (!pen_ || cell.background != pen_->background) {
    separate();
    AppendColourParameters(out, false, cell.background, mode_);
  }
  if (out.size() == first) {
    out.resize(start);
    return;
  }
  out += 'm';
  pen_ = ColoursOf(cell);
}

void ScreenWriter::PlaceCursor(const TerminalCursor& cursor, std::string& out) {
  if (cursor.visible) {
    if (column_ != cursor.column || row_ != cursor.row) {
      AppendCursorTo(out, view_, cursor.column, cursor.row);
      column_ = cursor.column;
      row_ = cursor.row;
    }
    if (!cursorKnown_ || !cursor_.visible) out += kShowCursor;
  } else if (!cursorKnown_ || cursor_.visible) {
    out += kHideCursor;
  }
  cursor_ = cursor;
  cursorKnown_ = true;
}

void ScreenWriter::Draw(const TerminalScreen& screen, const TerminalCursor& shownCursor,
                        std::string& out, const Viewport& view) {
  const std::size_t before = out.size();
  if (view != view_) {
    view_ = view;
    valid_ = false;
  }
  // A cursor outside the view is not shown at all.
  TerminalCursor cursor = shownCursor;
  if (!view.Shows(cursor.column, cursor.row)) cursor = TerminalCursor{};
  if (!valid_) {
    out += kClear;
    pen_.reset();
    cursorKnown_ = false;
    column_ = row_ = -1;
  }
  const int lastColumn = view.firstColumn + view.columns - 1;
  for (int row = view.firstRow; row < view.firstRow + view.rows; ++row) {
    for (int column = view.firstColumn; column <= lastColumn; ++column) {
      const TerminalCell& cell = screen[row * platform::kScreenColumns + column];
      TerminalCell& shown = shown_[row * platform::kScreenColumns + column];
      if (valid_ && cell == shown) continue;
      MoveTo(column, row, out);
      SetPen(cell, out);
      platform::AppendUtf8(out, cell.character);
      shown = cell;
      // The terminal's last column keeps the cursor (auto-wrap is off), so past
      // the view's last column where it is stays unknown.
      column_ = column < lastColumn ? column + 1 : -1;
    }
  }
  valid_ = true;
  if (out.size() != before || !(cursor == cursor_) || !cursorKnown_) PlaceCursor(cursor, out);
}

void ScreenWriter::PutCursorBack(std::string& out) {
  column_ = row_ = -1;
  if (cursorKnown_ && cursor_.visible) {
    AppendCursorTo(out, view_, cursor_.column, cursor_.row);
    column_ = cursor_.column;
    row_ = cursor_.row;
  }
}

void ScreenWriter::DrawTooSmall(int columns, int rows, std::string& out) {
  Invalidate();
  out += kClear;
  out += kHideCursor;
  cursorKnown_ = false;
  const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
  out += "\x1b[1;1HThe screen needs a terminal";
  out += "\x1b[2;1Hof at least " + std::to_string(kSmallestColumns) + "x" +
         std::to_string(kSmallestRows) + " cells;";
  out += "\x1b[3;1Hthis one has " + size + ".";
}

}  // namespace host
