#include "host/terminal/output.h"

#include <vector>

#include "platform/cp866.h"

namespace host {

namespace {

constexpr const char* kClear = "\x1b[0m\x1b[2J";
constexpr const char* kShowCursor = "\x1b[?25h";
constexpr const char* kHideCursor = "\x1b[?25l";

CellColours ColoursOf(const TerminalCell& cell) {
  return {cell.foreground, cell.background, cell.blink};
}

// What of a cell's colours can be seen: a space shows no ink, so neither its
// foreground nor blinking; a full block, steady, shows no paper.
struct Seen {
  bool foreground = true, background = true, blink = true;
};

Seen SeenOf(const TerminalCell& cell) {
  if (cell.character == U' ' || cell.character == U'\u00A0') return {false, true, false};
  if (cell.character == U'\u2588' && !cell.blink) return {true, false, true};
  return {};
}

}  // namespace

bool ScreenWriter::Join(PenNeed& need, const TerminalCell& cell) const {
  const Seen seen = SeenOf(cell);
  if ((seen.foreground && need.foreground && !SameColour(*need.foreground, cell.foreground)) ||
      (seen.background && need.background && !SameColour(*need.background, cell.background)) ||
      (seen.blink && need.blink && *need.blink != cell.blink)) {
    return false;
  }
  if (seen.foreground && !need.foreground) need.foreground = cell.foreground;
  if (seen.background && !need.background) need.background = cell.background;
  if (seen.blink && !need.blink) need.blink = cell.blink;
  return true;
}

bool ScreenWriter::Meets(const CellColours& pen, const PenNeed& need) const {
  return (!need.foreground || SameColour(*need.foreground, pen.foreground)) &&
         (!need.background || SameColour(*need.background, pen.background)) &&
         (!need.blink || *need.blink == pen.blink);
}

bool ScreenWriter::SameColour(platform::Rgb a, platform::Rgb b) const {
  switch (mode_) {
    case ColourMode::TrueColour:
      return a == b;
    case ColourMode::Indexed256:
      return a == b || NearestIndexed(a) == NearestIndexed(b);
    case ColourMode::Palette16:
      return a == b || NearestAnsi16(a) == NearestAnsi16(b);
    case ColourMode::Mono:
      break;
  }
  return a == b;
}

bool ScreenWriter::LooksTheSameWith(const TerminalCell& cell, const CellColours& pen) const {
  PenNeed need;
  Join(need, cell);
  return Meets(pen, need);
}

void ScreenWriter::MoveTo(int column, int row, std::string& out) {
  if (column == column_ && row == row_) return;
  if (row == row_ && column > column_ && column_ >= 0 && column - column_ <= 3) {
    // A short hop is cheaper as the cells themselves, already shown.
    const int at = row * platform::kScreenColumns;
    bool samePen = pen_.has_value();
    for (int c = column_; c < column && samePen; ++c)
      samePen = LooksTheSameWith(shown_[at + c], *pen_);
    if (samePen) {
      for (int c = column_; c < column; ++c) platform::AppendUtf8(out, shown_[at + c].character);
      column_ = column;
      return;
    }
  }
  // Within the view, a move down one row, or back to the row's start, is
  // shorter as the control characters than as a position; a move forward
  // along the row is shorter by count.
  std::string move;
  if (row_ >= 0 && (row == row_ || row == row_ + 1)) {
    const int from = row == row_ && column_ >= 0 && column >= column_ ? column_ : 0;
    if (from == 0 && (column_ != 0 || row != row_)) move += '\r';
    if (row == row_ + 1) move += '\n';
    if (column > from)
      move += "\x1b[" + (column - from > 1 ? std::to_string(column - from) : "") + 'C';
  }
  std::string position;
  AppendCursorTo(position, view_, column, row);
  out += !move.empty() && move.size() < position.size() ? move : position;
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
  PenNeed need;
  Join(need, cell);
  SetPen(need, ColoursOf(cell), out);
}

void ScreenWriter::SetPen(const PenNeed& need, const CellColours& otherwise, std::string& out) {
  // Parameters go straight into out; a pen that needs none takes the
  // introducer back out again. What no cell needs stays as the pen has it,
  // so the cells around may need no change either; after a reset it is set
  // anyway, as `otherwise` has it.
  const std::size_t start = out.size();
  out += "\x1b[";
  const std::size_t first = out.size();
  auto separate = [&out, first] {
    if (out.size() > first) out += ';';
  };
  CellColours pen = pen_ ? *pen_ : otherwise;
  const bool blink = need.blink.value_or(pen.blink);
  if (!pen_) {
    out += '0';
    if (blink) out += ";5";
  } else if (blink != pen.blink) {
    out += blink ? "5" : "25";
  }
  pen.blink = blink;
  if (need.foreground && (!pen_ || !SameColour(*need.foreground, pen.foreground)))
    pen.foreground = *need.foreground;
  if (!pen_ || !SameColour(pen.foreground, pen_->foreground)) {
    separate();
    AppendColourParameters(out, true, pen.foreground, mode_);
  }
  if (need.background && (!pen_ || !SameColour(*need.background, pen.background)))
    pen.background = *need.background;
  if (!pen_ || !SameColour(pen.background, pen_->background)) {
    separate();
    AppendColourParameters(out, false, pen.background, mode_);
  }
  pen_ = pen;
  if (out.size() == first) {
    out.resize(start);
    return;
  }
  out += 'm';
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
  if (mode_ == ColourMode::Mono) {
    DrawInOrder(screen, view, out);
  } else {
    DrawByPen(screen, view, out);
  }
  valid_ = true;
  if (out.size() != before || !(cursor == cursor_) || !cursorKnown_) PlaceCursor(cursor, out);
}

void ScreenWriter::WriteCell(const TerminalScreen& screen, int column, int row, std::string& out) {
  const std::size_t at = static_cast<std::size_t>(row) * platform::kScreenColumns + column;
  platform::AppendUtf8(out, screen[at].character);
  shown_[at] = screen[at];
  // The terminal's last column keeps the cursor (auto-wrap is off), so past
  // the view's last column where it is stays unknown.
  column_ = column < view_.firstColumn + view_.columns - 1 ? column + 1 : -1;
}

void ScreenWriter::DrawInOrder(const TerminalScreen& screen, const Viewport& view,
                               std::string& out) {
  for (int row = view.firstRow; row < view.firstRow + view.rows; ++row) {
    for (int column = view.firstColumn; column < view.firstColumn + view.columns; ++column) {
      const std::size_t at = static_cast<std::size_t>(row) * platform::kScreenColumns + column;
      if (valid_ && screen[at] == shown_[at]) continue;
      MoveTo(column, row, out);
      SetPen(screen[at], out);
      WriteCell(screen, column, row, out);
    }
  }
}

std::vector<ScreenWriter::Run> ScreenWriter::ChangedRuns(const TerminalScreen& screen,
                                                         const Viewport& view) const {
  std::vector<Run> runs;
  for (int row = view.firstRow; row < view.firstRow + view.rows; ++row) {
    bool open = false;
    for (int column = view.firstColumn; column < view.firstColumn + view.columns; ++column) {
      const std::size_t at = static_cast<std::size_t>(row) * platform::kScreenColumns + column;
      if (valid_ && screen[at] == shown_[at]) {
        open = false;
        continue;
      }
      if (open && Join(runs.back().need, screen[at])) {
        runs.back().last = column;
        continue;
      }
      Run run{row, column, column, {}, ColoursOf(screen[at])};
      Join(run.need, screen[at]);
      runs.push_back(run);
      open = true;
    }
  }
  return runs;
}

void ScreenWriter::DrawByPen(const TerminalScreen& screen, const Viewport& view, std::string& out) {
  // Changed cells in runs that one pen draws, taken so that a colour change
  // is as rare as it can be: after each run, the first run left that the pen
  // draws as it is; only when there is none the first run left of all, with
  // the change it needs. A cursor move costs less than most changes.
  const std::vector<Run> runs = ChangedRuns(screen, view);
  std::vector<bool> drawn(runs.size(), false);
  std::size_t nextInOrder = 0;
  for (std::size_t count = 0; count < runs.size(); ++count) {
    std::size_t pick = runs.size();
    for (std::size_t i = nextInOrder; pen_ && i < runs.size() && pick == runs.size(); ++i) {
      if (!drawn[i] && Meets(*pen_, runs[i].need)) pick = i;
    }
    if (pick == runs.size()) pick = nextInOrder;
    const Run& run = runs[pick];
    drawn[pick] = true;
    while (nextInOrder < runs.size() && drawn[nextInOrder]) ++nextInOrder;
    MoveTo(run.first, run.row, out);
    SetPen(run.need, run.otherwise, out);
    for (int column = run.first; column <= run.last; ++column)
      WriteCell(screen, column, run.row, out);
  }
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
