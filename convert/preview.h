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

struct TextArea {
  int columns = 0;
  int rows = 0;
};

// UTF-8 lines, lit pixels as ink, within `area`: a picture wider or taller
// than that is shrunk, keeping the style's shape. Throws std::runtime_error
// with one line when the module that draws it cannot be loaded.
std::string PreviewText(const Bitmap& bitmap, PreviewStyle style, TextArea area);

// Where the preview goes: COLUMNS and LINES when set, else the size of the
// terminal on standard output, error or input, else 80x24; less two rows, for
// the line put-convert prints after the preview and the shell's prompt.
TextArea PreviewArea();

}  // namespace put_convert
