/*
 * Reworks a gray image's tone in sRGB-encoded levels. AdjustTone encodes each linear pixel,
 * stretches it to the range that Range reads from a 4096-bucket histogram, applies contrast and
 * gamma, and writes it back as light in place. LightsDarkParts follows an explicit Yes or No, and
 * for Auto judges a light background from the median level of the border.
 */
#include "convert/tone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "convert/srgb.h"

namespace put_convert {

namespace {

constexpr int kLevels = 4096;

// How many of the border's pixels must lie near its middle level, and how
// near, for the border to count as a background.
constexpr float kBackgroundShare = 0.8f;
constexpr float kBackgroundSpread = 0.1f;

// Rounds to the nearest bucket and clamps, so levels a little outside 0..1 land in the end
// buckets; 0.5 gives lround(2047.5), bucket 2048.
int Bucket(float encoded) {
  return std::clamp(static_cast<int>(std::lround(encoded * (kLevels - 1))), 0, kLevels - 1);
}

// The encoded levels below which `clip` of the pixels lie, and above which.
std::array<float, 2> Range(const std::vector<float>& encoded, float clip) {
  std::vector<std::size_t> histogram(kLevels);
  for (const float level : encoded) ++histogram[static_cast<std::size_t>(Bucket(level))];
  // This is how many pixels each end may give up: 50 of 10000 at kLevelsClip 0.005. Each scan
  // stops at the first bucket that would take its running count past that, so 30 pixels in bucket
  // 0 and 40 in bucket 1 leave low at 1.
  const auto clipped = static_cast<std::size_t>(clip * static_cast<float>(encoded.size()));
  std::size_t seen = 0;
  int low = 0;
  while (low < kLevels - 1 && seen + histogram[static_cast<std::size_t>(low)] <= clipped)
    seen += histogram[static_cast<std::size_t>(low++)];
  seen = 0;
  int high = kLevels - 1;
  while (high > 0 && seen + histogram[static_cast<std::size_t>(high)] <= clipped)
    seen += histogram[static_cast<std::size_t>(high--)];
  return {static_cast<float>(low) / (kLevels - 1), static_cast<float>(high) / (kLevels - 1)};
}

std::vector<float> BorderLevels(const GrayImage& image) {
  std::vector<float> border;
  for (int x = 0; x < image.width; ++x) {
    border.push_back(LinearToSrgb(image.At(x, 0)));
    if (image.height > 1) border.push_back(LinearToSrgb(image.At(x, image.height - 1)));
  }
  // Starts at 1 and stops before the last row because the first loop already took the corners, so
  // each border pixel is listed once, also in a one-row or one-column image.
  for (int y = 1; y + 1 < image.height; ++y) {
    border.push_back(LinearToSrgb(image.At(0, y)));
    if (image.width > 1) border.push_back(LinearToSrgb(image.At(image.width - 1, y)));
  }
  return border;
}

}  // namespace

std::optional<Invert> InvertByName(const std::string& name) {
  if (name == "auto") return Invert::Auto;
  if (name == "yes") return Invert::Yes;
  if (name == "no") return Invert::No;
  return std::nullopt;
}

void AdjustTone(GrayImage& image, const ToneOptions& options) {
  // With no stretch, a contrast of 1 and a gamma of 1, the loop would only encode and decode each
  // pixel, so it is skipped.
  if (!options.levels && options.contrast == 1 && options.gamma == 1) return;
  std::vector<float> encoded(image.linear.size());
  std::transform(image.linear.begin(), image.linear.end(), encoded.begin(), LinearToSrgb);
  float low = 0, high = 1;
  if (options.levels && !encoded.empty()) {
    const auto range = Range(encoded, kLevelsClip);
    // A flat image has no range to stretch.
    if (range[1] > range[0]) low = range[0], high = range[1];
  }
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    float level = std::clamp((encoded[i] - low) / (high - low), 0.0f, 1.0f);
    level = std::clamp(0.5f + (level - 0.5f) * options.contrast, 0.0f, 1.0f);
    // The exponent is 1/gamma: at gamma 2, 0.25 becomes 0.5.
    if (options.gamma != 1) level = std::pow(level, 1 / options.gamma);
    image.linear[i] = SrgbToLinear(level);
  }
}

bool LightsDarkParts(const GrayImage& image, Invert invert) {
  if (invert != Invert::Auto) return invert == Invert::Yes;
  std::vector<float> border = BorderLevels(image);
  if (border.empty()) return false;
  const auto middle = border.begin() + static_cast<std::ptrdiff_t>(border.size() / 2);
  // A partial sort finds the border's median level, which is taken as the background.
  std::nth_element(border.begin(), middle, border.end());
  const float background = *middle;
  const auto near = std::count_if(border.begin(), border.end(), [&](float level) {
    return std::abs(level - background) <= kBackgroundSpread;
  });
  // Of 100 border pixels, 85 within 0.1 of a median of 0.95 give true; a median of 0.4 never does,
  // however uniform the border.
  return background > 0.5f &&
         static_cast<float>(near) >= kBackgroundShare * static_cast<float>(border.size());
}

}  // namespace put_convert
