#include "host/terminal/viewport.h"

#include <algorithm>

namespace host {

namespace {

using platform::kScreenColumns;
using platform::kScreenRows;

// The first of `shown` cells out of `total`, near `preferred` but keeping `keep`
// (when there is one) in sight.
int FirstShown(int total, int shown, int preferred, std::optional<int> keep) {
  int first = std::clamp(preferred, 0, total - shown);
  if (keep) {
    if (*keep < first) first = *keep;
    if (*keep >= first + shown) first = *keep - shown + 1;
  }
  return first;
}

constexpr platform::Rgb kMarkerInk{255, 255, 85};
constexpr platform::Rgb kMarkerPaper{0, 0, 0};

void Mark(TerminalScreen& screen, int column, int row, char32_t marker) {
  screen[row * kScreenColumns + column] = TerminalCell{marker, kMarkerInk, kMarkerPaper, false};
}

}  // namespace

std::optional<Viewport> ChooseViewport(TerminalSize terminal, const TerminalCursor& cursor) {
  if (terminal.columns < kSmallestColumns || terminal.rows < kSmallestRows) return std::nullopt;
  Viewport view;
  view.columns = std::min(terminal.columns, kScreenColumns);
  view.rows = std::min(terminal.rows, kScreenRows);
  view.left = (terminal.columns - view.columns) / 2;
  view.top = (terminal.rows - view.rows) / 2;
  const auto cursorColumn = cursor.visible ? std::optional<int>(cursor.column) : std::nullopt;
  const auto cursorRow = cursor.visible ? std::optional<int>(cursor.row) : std::nullopt;
  view.firstColumn =
      FirstShown(kScreenColumns, view.columns, (kScreenColumns - view.columns) / 2, cursorColumn);
  view.firstRow = FirstShown(kScreenRows, view.rows, kScreenRows - view.rows, cursorRow);
  return view;
}

void AppendCursorTo(std::string& out, const Viewport& view, int column, int row) {
  out += "\x1b[" + std::to_string(view.top + row - view.firstRow + 1) + ';' +
         std::to_string(view.left + column - view.firstColumn + 1) + 'H';
}

void MarkHiddenEdges(TerminalScreen& screen, const Viewport& view) {
  const int lastColumn = view.firstColumn + view.columns - 1;
  const int lastRow = view.firstRow + view.rows - 1;
  const int middleColumn = view.firstColumn + view.columns / 2;
  const int middleRow = view.firstRow + view.rows / 2;
  if (view.firstRow > 0) Mark(screen, middleColumn, view.firstRow, U'▲');
  if (lastRow < kScreenRows - 1) Mark(screen, middleColumn, lastRow, U'▼');
  if (view.firstColumn > 0) Mark(screen, view.firstColumn, middleRow, U'◀');
  if (lastColumn < kScreenColumns - 1) Mark(screen, lastColumn, middleRow, U'▶');
}

}  // namespace host
