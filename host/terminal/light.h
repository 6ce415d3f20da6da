#pragma once
// Colours mixed as light mixes: a cell drawn in two colours looks, from a
// little way off, like the average of their light, not of their sRGB codes.

#include <cstdint>

#include "platform/video_adapter.h"

namespace host {

// The light of an sRGB level, 0 to 1.
float LightOf(std::uint8_t level);

// The sRGB level whose light is nearest; light outside 0 to 1 is clamped.
std::uint8_t LevelOf(float light);

// The colour `share` of the way from `from` to `to` in light: 0 is `from`
// and 1 is `to`, exactly.
platform::Rgb MixInLight(platform::Rgb from, platform::Rgb to, float share);

}  // namespace host
