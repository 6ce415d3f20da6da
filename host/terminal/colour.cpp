#include "host/terminal/colour.h"

#include <array>
#include <string_view>

namespace host {

namespace {

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
constexpr int kCubeStart = 16;
constexpr int kGreyStart = 232;
constexpr int kGreySteps = 24;

int Square(int x) {
  return x * x;
}

int Distance(platform::Rgb a, int r, int g, int b) {
  return Square(a.r - r) + Square(a.g - g) + Square(a.b - b);
}

int NearestCubeStep(int level) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(kCubeLevels.size()); ++i) {
    if (Square(level - kCubeLevels[i]) < Square(level - kCubeLevels[best])) best = i;
  }
  return best;
}

int GreyLevel(int step) {
  return 8 + 10 * step;
}

}  // namespace

ColourMode ColourModeFor(const char* colorterm) {
  if (colorterm == nullptr) return ColourMode::Indexed256;
  const std::string_view value(colorterm);
  return value == "truecolor" || value == "24bit" ? ColourMode::TrueColour : ColourMode::Indexed256;
}

CellColours AttributeColours(const platform::VideoAdapter& video, std::uint8_t attribute) {
  const bool blinkBit = (attribute & 0x80) != 0;
  const bool blink = video.BlinkEnabled() && blinkBit;
  const int background = video.BlinkEnabled() ? (attribute >> 4) & 7 : attribute >> 4;
  return {video.Colour(attribute & 15), video.Colour(background), blink};
}

std::uint8_t NearestIndexed(platform::Rgb colour) {
  const int r = NearestCubeStep(colour.r), g = NearestCubeStep(colour.g),
            b = NearestCubeStep(colour.b);
  const int cubeIndex = kCubeStart + 36 * r + 6 * g + b;
  const int cubeDistance = Distance(colour, kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);

  const int mean = (colour.r + colour.g + colour.b) / 3;
  int grey = 0;
  for (int step = 1; step < kGreySteps; ++step) {
    if (Square(mean - GreyLevel(step)) < Square(mean - GreyLevel(grey))) grey = step;
  }
  const int level = GreyLevel(grey);
  if (Distance(colour, level, level, level) < cubeDistance)
    return static_cast<std::uint8_t>(kGreyStart + grey);
  return static_cast<std::uint8_t>(cubeIndex);
}

void AppendColourParameters(std::string& out, bool foreground, platform::Rgb colour,
                            ColourMode mode) {
  out += foreground ? "38" : "48";
  if (mode == ColourMode::TrueColour) {
    out += ";2;" + std::to_string(colour.r) + ';' + std::to_string(colour.g) + ';' +
           std::to_string(colour.b);
  } else {
    out += ";5;" + std::to_string(NearestIndexed(colour));
  }
}

}  // namespace host
