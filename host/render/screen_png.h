#pragma once
// The screen as a PNG, as a shot takes it: drawn straight as the indexed
// image's rows, with the colours shown and no more in its palette.

#include <cstdint>
#include <string>

#include "platform/video_adapter.h"

namespace host {

// The frame RenderScreen draws at this virtual time, as PNG bytes. Throws
// std::runtime_error when the encoder fails.
std::string EncodeScreenPng(const platform::VideoAdapter& video, std::uint64_t microseconds,
                            int dots);

}  // namespace host
