#pragma once
// Tone before dithering: the image's own range stretched, contrast and gamma,
// and which side of the image is lit.
//
// Levels, contrast and gamma work on sRGB-encoded levels, where equal steps
// look equal, as in any photo editor; the result goes back to light.

#include <optional>
#include <string>

#include "convert/gray_image.h"

namespace put_convert {

// Share of the pixels at each end that the levels let go to full black or
// white, so that a few specks do not hold the range open.
inline constexpr float kLevelsClip = 0.005f;

enum class Invert { Auto, Yes, No };

std::optional<Invert> InvertByName(const std::string& name);

struct ToneOptions {
  bool levels = true;  // stretch the image's own range to black..white
  float contrast = 1;  // slope about mid-gray; 1 leaves the tones alone
  float gamma = 1;     // above 1 lightens the middle tones
  Invert invert = Invert::Auto;
};

// Levels, then contrast, then gamma, in place.
void AdjustTone(GrayImage& image, const ToneOptions& options);

// Whether to light the dark parts of the image. Auto does so when the image
// has a light background: most of its border one light level, as a dark logo
// or text on white has; photos, whose borders vary, are never turned.
bool LightsDarkParts(const GrayImage& image, Invert invert);

}  // namespace put_convert
