#pragma once
// The blinking parts of the screen: which of them can change a pixel now,
// and when the next of them turns, so an idle frontend wakes only for that.

#include <cstdint>

#include "platform/video_adapter.h"

namespace host {

struct BlinkingParts {
  bool characters = false;  // some cell has the blink bit and blinking is on
  bool cursor = false;      // the cursor is on and on the screen
};

BlinkingParts VisibleBlinkingParts(const platform::VideoAdapter& video);

// Virtual microseconds from now until a visible part turns on or off, or
// limit when none does sooner. Exact to the millisecond.
std::uint64_t MicrosecondsToNextTurn(std::uint64_t now, BlinkingParts parts, std::uint64_t limit);

}  // namespace host
