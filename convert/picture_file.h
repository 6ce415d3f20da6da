#pragma once
// The picture file the program shows: width and height in pixels (16-bit
// little-endian each), then the scan lines top to bottom, ceil(width / 8)
// bytes each, bit 7 the leftmost pixel, 1 = lit.

#include <cstdint>
#include <vector>

#include "convert/gray_image.h"

namespace put_convert {

std::vector<std::uint8_t> EncodePicture(const Bitmap& bitmap);

}  // namespace put_convert
