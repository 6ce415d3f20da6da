#pragma once
// The picture drawn with Unicode block symbols, to look at in a terminal.

#include <optional>
#include <string>

#include "convert/gray_image.h"

namespace put_convert {

enum class PreviewStyle {
  Quadrants,  // 2x2 pixels a character: compact, but twice as tall as on the screen
  Halves,     // 1x2 pixels a character: close to the screen's shape, twice as wide
};

std::optional<PreviewStyle> PreviewStyleByName(const std::string& name);

// UTF-8 lines, lit pixels as ink.
std::string PreviewText(const Bitmap& bitmap, PreviewStyle style);

}  // namespace put_convert
