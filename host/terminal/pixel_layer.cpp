#include "host/terminal/pixel_layer.h"

#include <algorithm>
#include <utility>

#include "host/render/blink.h"
#include "host/render/renderer.h"

namespace host {

namespace {

using platform::kScreenColumns;
using platform::kScreenRows;

constexpr std::uint32_t kImageId = 1;
// Covered cells are blank in black; what the terminal keeps under the image.
constexpr TerminalCell kCovered{U' ', {}, {}, false};
// Sixel images are drawn from the terminal's top left corner without
// scrolling (sixel display mode), so one on the bottom row does not scroll the
// screen; a terminal without the mode draws them at the cursor, put there too.
constexpr char kSixelFromCorner[] = "\x1b[?80h\x1b[1;1H";

}  // namespace

PixelLayer::PixelLayer(PixelProtocol protocol, CellPixels cell, int dots, bool wholeScreen)
    : protocol_(protocol),
      cell_(cell),
      dots_(dots == 8 ? 8 : 9),
      wholeScreen_(wholeScreen),
      presenter_(dots_) {}

std::optional<CellArea> PixelLayer::Area(const CellMask& pictureCells, const Viewport& view,
                                         int terminalRows) const {
  std::optional<CellArea> area =
      wholeScreen_ ? CellArea{view.firstColumn, view.firstRow, view.columns, view.rows}
                   : PictureArea(pictureCells, view);
  const int lastShownRow = view.firstRow + terminalRows - 1 - view.top;
  if (area && protocol_ == PixelProtocol::Sixel && area->row + area->rows - 1 >= lastShownRow) {
    area->rows = lastShownRow - area->row;
    if (area->rows <= 0) area.reset();
  }
  return area;
}

std::optional<CellArea> PixelLayer::PictureArea(const CellMask& pictureCells,
                                                const Viewport& view) {
  int left = kScreenColumns, top = kScreenRows, right = -1, bottom = -1;
  for (int row = view.firstRow; row < view.firstRow + view.rows; ++row) {
    for (int column = view.firstColumn; column < view.firstColumn + view.columns; ++column) {
      if (!pictureCells[row * kScreenColumns + column]) continue;
      left = std::min(left, column);
      right = std::max(right, column);
      top = std::min(top, row);
      bottom = std::max(bottom, row);
    }
  }
  if (right < 0) return std::nullopt;
  return CellArea{left, top, right - left + 1, bottom - top + 1};
}

void PixelLayer::Cover(TerminalScreen& screen, const CellArea& area) {
  for (int row = area.row; row < area.row + area.rows; ++row) {
    for (int column = area.column; column < area.column + area.columns; ++column)
      screen[row * kScreenColumns + column] = kCovered;
  }
}

bool PixelLayer::Update(const platform::VideoAdapter& video, std::uint64_t microseconds,
                        const Viewport& view, const std::optional<CellArea>& area,
                        Clock::time_point now, std::string& out) {
  const bool wasPending = std::exchange(pending_, false);
  if (!area) {
    // Text written over the cells took a sixel image away; a kitty image
    // stands above the text until removed.
    if (shown_ && protocol_ == PixelProtocol::Kitty) out += KittyDelete(kImageId);
    shown_.reset();
    return false;
  }
  // An idle screen is neither drawn again nor cut: nothing moved since the
  // image shown, nor since one held back for want of time.
  const bool drawn = presenter_.Update(video, microseconds);
  if (!drawn && !wasPending && shown_ && shown_->area == *area && shown_->view == view)
    return false;
  Image image = CutCells(presenter_.Frame(), dots_, area->column, area->row, area->columns,
                         area->rows, cell_);
  if (shown_ && shown_->area == *area && shown_->view == view && shown_->image == image)
    return false;
  if (sentAny_ && now - lastSent_ < kShortestGap) {
    pending_ = true;
    return false;
  }
  if (protocol_ == PixelProtocol::Kitty) {
    AppendCursorTo(out, view, area->column, area->row);
    out += EncodeKitty(image, kImageId, area->columns, area->rows);
  } else {
    out += kSixelFromCorner;
    out += EncodeSixel(image, (view.left + area->column - view.firstColumn) * cell_.width,
                       (view.top + area->row - view.firstRow) * cell_.height);
  }
  shown_ = Shown{*area, view, std::move(image)};
  sentAny_ = true;
  lastSent_ = now;
  return true;
}

std::uint64_t PixelLayer::UntilDue(std::uint64_t microseconds, std::uint64_t limit) const {
  if (pending_) {
    return std::min<std::uint64_t>(limit, std::chrono::microseconds(kShortestGap).count());
  }
  if (!wholeScreen_) return limit;
  return MicrosecondsToNextTurn(microseconds, presenter_.Blinking(), limit);
}

std::string PixelLayer::Remove() {
  if (!sentAny_ || protocol_ != PixelProtocol::Kitty) return {};
  shown_.reset();
  return KittyDelete(kImageId);
}

}  // namespace host
