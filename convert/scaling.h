#pragma once
// Resizing by area averaging: each picture pixel takes the mean light of the
// part of the image it covers, which is what the eye does from a distance.

#include "convert/gray_image.h"

namespace put_convert {

GrayImage ScaleByArea(const GrayImage& image, int width, int height);

}  // namespace put_convert
