#pragma once
// The command line of put-convert.

#include <optional>
#include <string>

#include "convert/dithering.h"
#include "convert/fitting.h"
#include "convert/preview.h"

namespace put_convert {

struct ConvertOptions {
  std::string input;
  std::optional<std::string> output;
  FitRequest fit;
  // Clean flat areas and crisp outlines matter more than exact tone at this
  // size, as measured on the sample scenes.
  Dither dither = Dither::Atkinson;
  int threshold = 128;
  bool invert = false;
  std::optional<PreviewStyle> preview;
};

struct ParsedOptions {
  std::optional<ConvertOptions> options;  // empty: exit now with exitCode
  int exitCode = 0;
};

// Prints help or version, or one line naming what is wrong (exit code 2).
ParsedOptions ParseConvertOptions(int argc, const char* const* argv);

}  // namespace put_convert
