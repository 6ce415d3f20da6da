#pragma once
// The cells of the screen a terminal shows as pixels: the picture's cells (or
// the whole screen), drawn by the renderer and sent as one image over them.
// The image goes again only when its pixels or its place change, and never
// more often than a terminal can take.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/frame_presenter.h"
#include "host/terminal/capabilities.h"
#include "host/terminal/viewport.h"
#include "platform/video_adapter.h"

namespace host {

struct CellArea {
  int column = 0, row = 0, columns = 0, rows = 0;
  friend bool operator==(const CellArea&, const CellArea&) = default;
};

class PixelLayer {
 public:
  using Clock = std::chrono::steady_clock;
  // At most this many images a second: a zoom or an alert still moves, and a
  // slow link is not flooded.
  static constexpr std::chrono::milliseconds kShortestGap{33};

  // wholeScreen: every cell is drawn as pixels, as the window shows them.
  PixelLayer(PixelProtocol protocol, CellPixels cell, int dots, bool wholeScreen);

  // The cells to show as pixels this frame: those no font knows (the
  // picture's), or every cell in the view; empty when there are none. A
  // terminal draws no sixel image on its last row without scrolling, so there
  // the cells stay text.
  std::optional<CellArea> Area(const CellMask& pictureCells, const Viewport& view,
                               int terminalRows) const;

  // Fills the area's cells with a fixed blank, so the text writer has nothing
  // to change there while the image stands on them.
  static void Cover(TerminalScreen& screen, const CellArea& area);

  // Appends the image of the area when it differs from the one shown, or the
  // one shown when it has gone. Returns true when it moved the cursor.
  bool Update(const platform::VideoAdapter& video, std::uint64_t microseconds, const Viewport& view,
              const std::optional<CellArea>& area, Clock::time_point now, std::string& out);

  // An update would send something: a change not sent yet for want of time,
  // or, for the whole screen, a change of the screen or of a blink phase.
  bool Due(const platform::VideoAdapter& video, std::uint64_t microseconds) const {
    return pending_ || (wholeScreen_ && presenter_.Stale(video, microseconds));
  }
  // Microseconds from this emulated time until Due may turn true with time
  // alone (a change held back, a blink phase of the whole screen), or limit.
  std::uint64_t UntilDue(std::uint64_t microseconds, std::uint64_t limit) const;
  // The pixels show the cursor and blinking themselves.
  bool Animated() const { return wholeScreen_; }

  // The terminal was cleared: the next update sends the image again.
  void Invalidate() { shown_.reset(); }
  // The terminal's font may have changed with its size.
  void SetCellPixels(CellPixels cell) {
    cell_ = cell;
    shown_.reset();
  }
  // What takes the image off the terminal for good.
  std::string Remove();

 private:
  static std::optional<CellArea> PictureArea(const CellMask& pictureCells, const Viewport& view);

  struct Shown {
    CellArea area;
    Viewport view;
    Image image;
  };

  PixelProtocol protocol_;
  CellPixels cell_;
  int dots_;
  bool wholeScreen_;
  FramePresenter presenter_;
  std::optional<Shown> shown_;
  bool sentAny_ = false;
  bool pending_ = false;
  Clock::time_point lastSent_{};
};

}  // namespace host
