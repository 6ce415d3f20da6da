#pragma once
// The frame a frontend shows, kept with what it was drawn from (the adapter's
// change count and the blink phases it shows), so the screen is drawn again
// only when that moved, and handed over only when a pixel changed.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/render/blink.h"
#include "host/render/renderer.h"
#include "platform/video_adapter.h"

namespace host {

class FramePresenter {
 public:
  explicit FramePresenter(int dots);

  // Draws the screen at this virtual time when it may look other than the
  // frame kept. True when the frame kept is new: the first since the start or
  // Forget, or one in which some pixel changed.
  bool Update(const platform::VideoAdapter& video, std::uint64_t microseconds);
  // Whether Update would draw: the screen or a blink phase it shows moved.
  bool Stale(const platform::VideoAdapter& video, std::uint64_t microseconds) const;

  std::span<const std::uint32_t> Frame() const { return pixels_; }
  FrameSize Size() const { return size_; }
  // What of the screen last drawn blinks, for the frontend's idle wait.
  BlinkingParts Blinking() const { return blinking_; }
  // The next Update draws and hands over a frame, as the first one does.
  void Forget() { shown_.reset(); }

 private:
  struct ShownState;
  ShownState StateAt(std::uint64_t generation, std::uint64_t microseconds) const;

  struct ShownState {
    std::uint64_t generation = 0;
    bool charactersShown = false;
    bool cursorShown = false;
    friend bool operator==(const ShownState&, const ShownState&) = default;
  };

  int dots_;
  FrameSize size_;
  std::vector<std::uint32_t> pixels_;   // the frame kept
  std::vector<std::uint32_t> scratch_;  // the frame drawn to compare with it
  std::optional<ShownState> shown_;
  BlinkingParts blinking_;
};

}  // namespace host
