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

// UTF-8 lines, lit pixels as ink, at most maxColumns characters wide: a
// picture wider than that is shrunk, keeping the style's shape.
std::string PreviewText(const Bitmap& bitmap, PreviewStyle style, int maxColumns);

// Where the preview goes: COLUMNS when set, else the width of the terminal
// on standard output, error or input, else 80.
int TerminalColumns();

}  // namespace put_convert
