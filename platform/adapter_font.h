#pragma once
// The adapter's own 8x16 font (CP866), loaded into block 0 by a text mode set.

#include "platform/video_adapter.h"

namespace platform {

extern const GlyphTable kAdapterFont;

}  // namespace platform
