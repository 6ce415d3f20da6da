#include "host/terminal/output.h"

#include "platform/cp866.h"

namespace host {

namespace {

constexpr const char* kClear = "\x1b[0m\x1b[2J";
constexpr const char* kShowCursor = "\x1b[?25h";
constexpr const char* kHideCursor = "\x1b[?25l";

void AppendCursorPosition(std::string& out, int column, int row) {
  out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

}  // namespace

namespace {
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
  AppendCursorPosition(out, column, row);
  column_ = column;
  row_ = row;
}

void ScreenWriter::SetPen(const TerminalCell& cell, std::string& out) {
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
      AppendCursorPosition(out, cursor.column, cursor.row);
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

void ScreenWriter::Draw(const TerminalScreen& screen, const TerminalCursor& cursor,
                        std::string& out) {
  const std::size_t before = out.size();
  if (!valid_) {
    out += kClear;
    pen_.reset();
    cursorKnown_ = false;
    column_ = row_ = -1;
  }
  for (int row = 0; row < platform::kScreenRows; ++row) {
    for (int column = 0; column < platform::kScreenColumns; ++column) {
      const TerminalCell& cell = screen[row * platform::kScreenColumns + column];
      TerminalCell& shown = shown_[row * platform::kScreenColumns + column];
      if (valid_ && cell == shown) continue;
      MoveTo(column, row, out);
      SetPen(cell, out);
      platform::AppendUtf8(out, cell.character);
      shown = cell;
      // The last column keeps the cursor (auto-wrap is off); anywhere else it moves on.
      column_ = column + 1 < platform::kScreenColumns ? column + 1 : -1;
    }
  }
  valid_ = true;
  if (out.size() != before || !(cursor == cursor_) || !cursorKnown_) PlaceCursor(cursor, out);
}

void ScreenWriter::DrawTooSmall(int columns, int rows, std::string& out) {
  Invalidate();
  out += kClear;
  out += kHideCursor;
  cursorKnown_ = false;
  const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
  out += "\x1b[1;1HThe screen needs a terminal";
  out += "\x1b[2;1Hof at least 80x25 cells;";
  out += "\x1b[3;1Hthis one has " + size + ".";
}

}  // namespace host
