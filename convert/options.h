#pragma once
// The command line of put-convert.

#include <optional>
#include <string>

#include "convert/dithering.h"
#include "convert/fitting.h"
#include "convert/preview.h"
#include "convert/tone.h"

namespace put_convert {

struct ConvertOptions {
  std::string input;
  std::optional<std::string> output;
  FitRequest fit;
  // Keeps the tone the eye sees closest of all the methods, on photos, line
  // art and text alike (bench/put_convert_quality_bench).
  Dither dither = Dither::FloydSteinberg;
  int threshold = 128;
  ToneOptions tone;
  std::optional<PreviewStyle> preview;
};

struct ParsedOptions {
  std::optional<ConvertOptions> options;  // empty: exit now with exitCode
  int exitCode = 0;
};

// Prints help or version, or one line naming what is wrong (exit code 2).
ParsedOptions ParseConvertOptions(int argc, const char* const* argv);

}  // namespace put_convert
