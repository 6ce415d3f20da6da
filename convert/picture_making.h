#pragma once
// From an image's light at the picture's size to the picture's bits: the tone
// is set, the pixels are lit by the dither, and the side chosen is lit.
// put-convert and the web page both make pictures through this.

#include "convert/dithering.h"
#include "convert/gray_image.h"
#include "convert/tone.h"

namespace put_convert {

Bitmap MakeBitmap(GrayImage scaled, Dither dither, int threshold, const ToneOptions& tone);

}  // namespace put_convert
