#pragma once
// Cell colours as the adapter shows them (palette registers through the DAC,
// not the terminal's own colour theme), and how they are asked of a terminal.

#include <cstdint>
#include <string>

#include "platform/video_adapter.h"

namespace host {

// Mono: the terminal's own two colours, reverse video where the cell's
// background is the brighter one.
enum class ColourMode { TrueColour, Indexed256, Palette16, Mono };

// What the environment says the terminal can show (either may be null): true
// colour where COLORTERM announces it, 16 colours on the Linux console, two on
// the terminals of the vt100 family, 256 otherwise.
ColourMode ColourModeFor(const char* colorterm, const char* term);

struct CellColours {
  platform::Rgb foreground;
  platform::Rgb background;
  bool blink = false;
  friend bool operator==(const CellColours&, const CellColours&) = default;
};

// Attribute bit 7 blinks the character, or with blink off brightens the background.
CellColours AttributeColours(const platform::VideoAdapter& video, std::uint8_t attribute);

// The nearest of the 240 fixed colours of a 256-colour terminal (the cube and
// the grey ramp; 0-15 are left out, as themes change them).
std::uint8_t NearestIndexed(platform::Rgb colour);

// The nearest of the 16 text colours, as an ANSI colour number (0-7, +8 for
// the bright ones): VGA's order of blue, green, red bits turned into ANSI's.
int NearestAnsi16(platform::Rgb colour);

// Whether a cell shown in the terminal's own two colours needs reverse video.
bool MonoReverse(platform::Rgb foreground, platform::Rgb background);

// Appends the SGR parameters of a foreground or background colour: "38;2;R;G;B",
// "48;5;N", "34" or "103". Mono has no colour parameters (see MonoReverse).
void AppendColourParameters(std::string& out, bool foreground, platform::Rgb colour,
                            ColourMode mode);

}  // namespace host
