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

// The 16 text colours of mode 03h, as DAC values.
constexpr std::array<std::uint8_t, 16> kDefaultPalette = {
    0, 1, 2, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// Perceived brightness, 0-255.
int Luminance(platform::Rgb colour) {
  return (colour.r * 299 + colour.g * 587 + colour.b * 114) / 1000;
}
constexpr int kLightLuminance = 128;

}  // namespace

ColourMode ColourModeFor(const char* colorterm, const char* term) {
  const std::string_view announced(colorterm != nullptr ? colorterm : "");
  if (announced == "truecolor" || announced == "24bit") return ColourMode::TrueColour;
  const std::string_view name(term != nullptr ? term : "");
  if (name == "linux" || name.starts_with("linux-")) return ColourMode::Palette16;
  if (name.starts_with("vt1") || name.starts_with("vt2") || name.starts_with("vt52"))
    return ColourMode::Mono;
  return ColourMode::Indexed256;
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

int NearestAnsi16(platform::Rgb colour) {
  int best = 0, bestDistance = 0;
  for (int vga = 0; vga < 16; ++vga) {
    const platform::Rgb candidate = platform::VideoAdapter::DacColour(kDefaultPalette[vga]);
    const int distance = Distance(colour, candidate.r, candidate.g, candidate.b);
    if (vga == 0 || distance < bestDistance) {
      best = vga;
      bestDistance = distance;
    }
  }
  // VGA keeps blue in bit 0 and red in bit 2; ANSI the other way round.
  return (best & 0b1010) | ((best & 1) << 2) | ((best & 4) >> 2);
}

bool MonoReverse(platform::Rgb foreground, platform::Rgb background) {
  const int ink = Luminance(foreground), paper = Luminance(background);
  // Ink on paper of one colour shows a filled cell: reverse when that colour is light.
  return paper > ink || (paper == ink && paper >= kLightLuminance);
}

void AppendColourParameters(std::string& out, bool foreground, platform::Rgb colour,
                            ColourMode mode) {
  if (mode == ColourMode::Mono) return;
  if (mode == ColourMode::Palette16) {
    const int ansi = NearestAnsi16(colour);
    const int base = (foreground ? 30 : 40) + (ansi >= 8 ? 60 : 0);
    out += std::to_string(base + (ansi & 7));
    return;
  }
  out += foreground ? "38" : "48";
  if (mode == ColourMode::TrueColour) {
    out += ";2;" + std::to_string(colour.r) + ';' + std::to_string(colour.g) + ';' +
           std::to_string(colour.b);
  } else {
    out += ";5;" + std::to_string(NearestIndexed(colour));
  }
}

}  // namespace host
