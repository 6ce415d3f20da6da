#pragma once
// The adapter state a {vga:PATH} action records, as JSON.

#include <string>

#include "platform/video_adapter.h"

namespace host {

// {"palette": [17 numbers], "fontSelect": BL of the last block select,
//  "cursor": [column, row] 1-based, "blocks": 4 hex strings, 16 bytes a glyph}
std::string VgaStateJson(const platform::VideoAdapter& video);

}  // namespace host
