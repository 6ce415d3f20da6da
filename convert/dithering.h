#pragma once
// Turning light levels into lit and dark pixels.

#include <optional>
#include <string>

#include "convert/gray_image.h"

namespace put_convert {

enum class Dither { FloydSteinberg, Atkinson, Ordered, None };

std::optional<Dither> DitherByName(const std::string& name);

// `threshold` is the gray level (0..255, as stored in image files) from which a
// pixel is lit; only `Dither::None` uses it. The dithers light a share of the
// pixels equal to the light of the area.
Bitmap ToBitmap(const GrayImage& image, Dither dither, int threshold);

// Swaps lit and dark pixels.
void InvertBits(Bitmap& bitmap);

}  // namespace put_convert
