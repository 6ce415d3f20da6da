#pragma once
// Reads an ordinary image file (PNG, JPEG, GIF, BMP, PNM) as linear luminance.
//
// The decoders are made for untrusted files: libpng, libvips (libjpeg-turbo,
// its own GIF reader) and bitmap and Netpbm readers of our own. The size is
// checked before any pixel is decoded, and pixels arrive a strip at a time
// and are averaged down on the way, so a large image never lies in memory
// whole.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "convert/gray_image.h"

namespace put_convert {

// Larger images are refused before decoding: nothing sensible needs them for a
// picture of at most 536x224 pixels.
inline constexpr int kMaxImageSide = 16384;
inline constexpr long long kMaxImagePixels = 64LL * 1024 * 1024;

struct LoadedImage {
  // The image's light, averaged down in whole pixels while it was read when
  // the image is much larger than any picture (so at least twice the largest
  // picture each way is kept); otherwise pixel for pixel.
  std::optional<GrayImage> image;
  int width = 0, height = 0;  // the image's own size
  std::string error;          // one line, set when image is empty
};

// Transparent parts are laid over `background` (linear 0..1), so they end up as
// the picture's background whichever way the tones are turned. "-" reads
// standard input.
LoadedImage LoadImage(const std::string& path, float background);
// The same for an image in memory; `name` starts the error line.
LoadedImage DecodeImage(std::span<const std::uint8_t> bytes, const std::string& name,
                        float background);

}  // namespace put_convert
