#pragma once
// Windows on object streams: a window's stored record and its registration
// under type id 250.
//
// The record: BackColor, TextColor, X1, Y1, X2, Y2, then Cells (Width * 2 *
// Height bytes, as in memory), then ShadowOn, ShadowBackColor,
// ShadowTextColor, EditFresh, EditColorsOn, EditBackColor, EditTextColor,
// FreshBackColor, FreshTextColor, EditFilter, EditInsert, EditMask, Framed,
// FrameStyle, one byte each.

#include <cstdint>

#include "platform/object_stream.h"
#include "platform/stream_registry.h"
#include "window/text_window.h"

namespace window {

inline constexpr std::uint16_t kTextWindowStreamId = 250;

// Appends the window's record. Neither the window nor the screen changes.
void Store(const TextWindow& window, platform::Stream& stream);

// Reads one record and makes a window of it over the screen as it is now:
// its saved background is captured afresh, its shadow rebuilt from it, and
// the window is shown. EditMask comes back as a space and Zooming as 0.
// A record the stream ends within gives no window and a read error; one whose
// corners no window can have (1 <= X1 <= X2 <= 80, 1 <= Y1 <= Y2 <= 25) gives
// no window and an init error with the type id as info. Either way the screen
// and the console are left as they were.
WindowPtr Load(platform::Stream& stream);

extern const platform::StreamRec TextWindowStreamType;

// The window unit's start-up step: registers TextWindowStreamType. The
// stream layer has no types of its own to register first.
void InitTextWindow();

}  // namespace window
