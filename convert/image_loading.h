#pragma once
// Reads an ordinary image file (PNG, JPEG, GIF, BMP, PNM ...) as linear luminance.

#include <optional>
#include <string>

#include "convert/gray_image.h"

namespace put_convert {

// Larger images are refused before decoding: nothing sensible needs them for a
// picture of at most 536x224 pixels, and they would take gigabytes.
inline constexpr int kMaxImageSide = 16384;
inline constexpr long long kMaxImagePixels = 64LL * 1024 * 1024;

struct LoadedImage {
  std::optional<GrayImage> image;
  std::string error;  // one line, set when image is empty
};

// Transparent parts are laid over `background` (linear 0..1), so they end up as
// the picture's background whichever way the tones are turned. "-" reads
// standard input.
LoadedImage LoadImage(const std::string& path, float background);

}  // namespace put_convert
