#include "convert/picture_making.h"

namespace put_convert {

Bitmap MakeBitmap(GrayImage scaled, Dither dither, int threshold, const ToneOptions& tone) {
  AdjustTone(scaled, tone);
  // Turning the bits rather than the light keeps --threshold on the image's
  // own gray levels.
  const bool lightsDarkParts = LightsDarkParts(scaled, tone.invert);
  Bitmap bitmap = ToBitmap(scaled, dither, threshold);
  if (lightsDarkParts) InvertBits(bitmap);
  return bitmap;
}

}  // namespace put_convert
