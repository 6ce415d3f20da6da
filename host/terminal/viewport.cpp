#include "host/terminal/viewport.h"

#include <algorithm>
#include <vector>

namespace host {

namespace {

using platform::kScreenColumns;
using platform::kScreenRows;

constexpr int kHintRow = kScreenRows - 1;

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

// The first of `shown` cells out of the first `total`, with the span from
// `from` to `to` in the middle of them, or its middle when it is larger.
int Centred(int total, int shown, int from, int to) {
  return std::clamp((from + to + 1 - shown) / 2, 0, std::max(0, total - shown));
}

constexpr platform::Rgb kMarkerInk{255, 255, 85};
constexpr platform::Rgb kMarkerPaper{0, 0, 0};

char32_t At(const TerminalScreen& screen, int column, int row) {
  return screen[row * kScreenColumns + column].character;
}

bool Horizontal(char32_t c) {
  return c == U'─' || c == U'═';
}
bool Vertical(char32_t c) {
  return c == U'│' || c == U'║';
}
bool TopLeft(char32_t c) {
  return c == U'┌' || c == U'╔' || c == U'╒' || c == U'╓';
}
bool TopRight(char32_t c) {
  return c == U'┐' || c == U'╗' || c == U'╕' || c == U'╖';
}
bool BottomLeft(char32_t c) {
  return c == U'└' || c == U'╚' || c == U'╘' || c == U'╙';
}
bool BottomRight(char32_t c) {
  return c == U'┘' || c == U'╝' || c == U'╛' || c == U'╜';
}

// The window framed from the top-left corner at (left, top), if one is.
std::optional<CellRect> FramedFrom(const TerminalScreen& screen, int left, int top) {
  int right = left + 1;
  while (right < kScreenColumns && Horizontal(At(screen, right, top))) ++right;
  if (right >= kScreenColumns || !TopRight(At(screen, right, top))) return std::nullopt;
  int bottom = top + 1;
  while (bottom < kScreenRows && Vertical(At(screen, left, bottom))) ++bottom;
  if (bottom >= kScreenRows || !BottomLeft(At(screen, left, bottom))) return std::nullopt;
  if (!BottomRight(At(screen, right, bottom))) return std::nullopt;
  return CellRect{left, top, right, bottom};
}

// Borders and the frame's shaded fill: what a marker may cover. Block
// elements may be the picture's, drawn by the font where its glyph is one.
bool Markable(const TerminalScreen& screen, const CellMask& picture, int column, int row) {
  if (picture.test(static_cast<std::size_t>(row) * kScreenColumns + column)) return false;
  const char32_t c = At(screen, column, row);
  return (c >= U'─' && c <= U'╿') || (c >= U'░' && c <= U'▓');
}

void Mark(TerminalScreen& screen, int column, int row, char32_t marker) {
  screen[row * kScreenColumns + column] = TerminalCell{marker, kMarkerInk, kMarkerPaper, false};
}

// Marks the first markable cell of the edge from its middle outwards.
void MarkEdge(TerminalScreen& screen, const CellMask& picture, int fromColumn, int fromRow,
              int stepColumn, int stepRow, int length, char32_t marker) {
  const int middle = length / 2;
  for (int distance = 0; distance <= middle + 1; ++distance) {
    for (const int offset : {middle - distance, middle + distance}) {
      if (offset < 0 || offset >= length) continue;
      const int column = fromColumn + offset * stepColumn;
      const int row = fromRow + offset * stepRow;
      if (Markable(screen, picture, column, row)) {
        Mark(screen, column, row, marker);
        return;
      }
    }
  }
}

}  // namespace

std::optional<CellRect> FrontWindow(const TerminalScreen& screen) {
  std::optional<CellRect> front;
  const auto area = [](const CellRect& r) { return (r.right - r.left) * (r.bottom - r.top); };
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      if (!TopLeft(At(screen, column, row))) continue;
      const auto framed = FramedFrom(screen, column, row);
      if (!framed) continue;
      const bool whole = framed->left == 0 && framed->top == 0 &&
                         framed->right == kScreenColumns - 1 && framed->bottom == kScreenRows - 1;
      if (!whole && (!front || area(*framed) < area(*front))) front = framed;
    }
  }
  return front;
}

std::optional<CellRect> Focus(std::optional<CellRect> front, const CellMask& picture) {
  if (!front) return front;
  std::optional<CellRect> cells;
  for (int row = front->top; row <= front->bottom; ++row) {
    for (int column = front->left; column <= front->right; ++column) {
      if (!picture.test(static_cast<std::size_t>(row) * kScreenColumns + column)) continue;
      if (!cells) cells = CellRect{column, row, column, row};
      cells->left = std::min(cells->left, column);
      cells->right = std::max(cells->right, column);
      cells->top = std::min(cells->top, row);
      cells->bottom = std::max(cells->bottom, row);
    }
  }
  if (!cells) return front;
  // A cell of room around the picture, within its window.
  return CellRect{std::max(front->left, cells->left - 1), std::max(front->top, cells->top - 1),
                  std::min(front->right, cells->right + 1),
                  std::min(front->bottom, cells->bottom + 1)};
}

bool HoldsWholeScreen(TerminalSize terminal) {
  return terminal.columns >= kScreenColumns && terminal.rows >= kScreenRows;
}

std::optional<Viewport> ChooseViewport(TerminalSize terminal, const TerminalCursor& cursor,
                                       std::optional<CellRect> front) {
  if (terminal.columns < kSmallestColumns || terminal.rows < kSmallestRows) return std::nullopt;
  Viewport view;
  view.columns = std::min(terminal.columns, kScreenColumns);
  view.rows = std::min(terminal.rows, kScreenRows);
  view.left = (terminal.columns - view.columns) / 2;
  view.top = (terminal.rows - view.rows) / 2;
  if (!front) {
    const auto cursorColumn = cursor.visible ? std::optional<int>(cursor.column) : std::nullopt;
    const auto cursorRow = cursor.visible ? std::optional<int>(cursor.row) : std::nullopt;
    view.firstColumn =
        FirstShown(kScreenColumns, view.columns, (kScreenColumns - view.columns) / 2, cursorColumn);
    view.firstRow = FirstShown(kScreenRows, view.rows, kScreenRows - view.rows, cursorRow);
    return view;
  }
  view.firstColumn = Centred(kScreenColumns, view.columns, front->left, front->right);
  // The bottom rows, hint line and all, when the window fits above it and
  // the line fits across.
  view.firstRow = kScreenRows - view.rows;
  if (front->top >= view.firstRow && view.columns == kScreenColumns) return view;
  // Else the window above the hint line, which takes the view's last row.
  view.hintPinned = true;
  if (front->top < view.firstRow) {
    view.firstRow = Centred(kHintRow, view.rows - 1, front->top, front->bottom);
  }
  return view;
}

void AppendCursorTo(std::string& out, const Viewport& view, int column, int row) {
  out += "\x1b[" + std::to_string(view.top + row - view.firstRow + 1) + ';' +
         std::to_string(view.left + column - view.firstColumn + 1) + 'H';
}

void PinHintLine(TerminalScreen& screen, const Viewport& view) {
  if (!view.hintPinned) return;
  // The line without the frame's corners and lines around it.
  std::vector<TerminalCell> line(screen.begin() + kHintRow * kScreenColumns,
                                 screen.begin() + (kHintRow + 1) * kScreenColumns);
  const auto border = [](const TerminalCell& cell) {
    return cell.character == U' ' || Horizontal(cell.character) || BottomLeft(cell.character) ||
           BottomRight(cell.character);
  };
  const auto first = std::find_if_not(line.begin(), line.end(), border);
  const auto last = std::find_if_not(line.rbegin(), line.rend(), border).base();
  std::vector<TerminalCell> hint =
      first < last ? std::vector<TerminalCell>(first, last) : std::vector<TerminalCell>();
  const auto width = static_cast<std::size_t>(view.columns);
  if (hint.size() > width) {
    // Both ends stay: they say which keys do what.
    const std::size_t head = (width - 1) / 2;
    const std::size_t tail = width - 1 - head;
    TerminalCell ellipsis = hint[head];
    ellipsis.character = U'…';
    std::vector<TerminalCell> cut(hint.begin(), hint.begin() + static_cast<std::ptrdiff_t>(head));
    cut.push_back(ellipsis);
    cut.insert(cut.end(), hint.end() - static_cast<std::ptrdiff_t>(tail), hint.end());
    hint = std::move(cut);
  }
  // Centred in the row, on the line's own background.
  const int row = view.firstRow + view.rows - 1;
  TerminalCell blank = line.front();
  blank.character = U' ';
  const std::size_t pad = (width - hint.size()) / 2;
  for (std::size_t i = 0; i < width; ++i) {
    const bool inHint = i >= pad && i < pad + hint.size();
    screen[row * kScreenColumns + view.firstColumn + static_cast<int>(i)] =
        inHint ? hint[i - pad] : blank;
  }
}

void MarkHiddenEdges(TerminalScreen& screen, const Viewport& view, const CellMask& picture) {
  const int lastColumn = view.firstColumn + view.columns - 1;
  const int lastRow = view.firstRow + view.rows - 1;
  if (view.firstRow > 0) {
    MarkEdge(screen, picture, view.firstColumn, view.firstRow, 1, 0, view.columns, U'▲');
  }
  // A pinned hint line stands where the bottom edge would be marked.
  if (lastRow < kScreenRows - 1 && !view.hintPinned) {
    MarkEdge(screen, picture, view.firstColumn, lastRow, 1, 0, view.columns, U'▼');
  }
  const int markedRows = view.rows - (view.hintPinned ? 1 : 0);
  if (view.firstColumn > 0) {
    MarkEdge(screen, picture, view.firstColumn, view.firstRow, 0, 1, markedRows, U'◀');
  }
  if (lastColumn < kScreenColumns - 1) {
    MarkEdge(screen, picture, lastColumn, view.firstRow, 0, 1, markedRows, U'▶');
  }
}

}  // namespace host
