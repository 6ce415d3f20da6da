#pragma once
// The sRGB transfer curve: image files store gamma-encoded levels, while
// averaging and dithering must work on light.

namespace put_convert {

float SrgbToLinear(float encoded);  // both 0..1
float LinearToSrgb(float linear);

}  // namespace put_convert
