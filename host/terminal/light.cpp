#include "host/terminal/light.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace host {

namespace {

constexpr int kLevels = 256;

double Decode(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

struct Tables {
  std::array<float, kLevels> light;
  // The light halfway (in code) between each level and the next: a mix is
  // rounded to the level it would round to as a code.
  std::array<float, kLevels - 1> bounds;
  Tables() {
    for (int level = 0; level < kLevels; ++level)
      light[level] = static_cast<float>(Decode(level / 255.0));
    for (int level = 0; level + 1 < kLevels; ++level)
      bounds[level] = static_cast<float>(Decode((level + 0.5) / 255.0));
  }
};

const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

std::uint8_t Mix(std::uint8_t from, std::uint8_t to, float share) {
  const Tables& tables = TheTables();
  return LevelOf(tables.light[from] + (tables.light[to] - tables.light[from]) * share);
}

}  // namespace

float LightOf(std::uint8_t level) {
  return TheTables().light[level];
}

std::uint8_t LevelOf(float light) {
  const auto& bounds = TheTables().bounds;
  return static_cast<std::uint8_t>(std::upper_bound(bounds.begin(), bounds.end(), light) -
                                   bounds.begin());
}

platform::Rgb MixInLight(platform::Rgb from, platform::Rgb to, float share) {
  if (share <= 0) return from;
  if (share >= 1) return to;
  return {Mix(from.r, to.r, share), Mix(from.g, to.g, share), Mix(from.b, to.b, share)};
}

}  // namespace host
