#pragma once
// Cell colours as the adapter shows them (palette registers through the DAC,
// not the terminal's own colour theme), and how they are asked of a terminal.

#include <cstdint>
#include <string>

#include "platform/video_adapter.h"

namespace host {

enum class ColourMode { TrueColour, Indexed256 };

// True colour where the terminal announces it in COLORTERM (may be null).
ColourMode ColourModeFor(const char* colorterm);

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

// Appends the SGR parameters of a foreground or background colour: "38;2;R;G;B"
// or "48;5;N".
void AppendColourParameters(std::string& out, bool foreground, platform::Rgb colour,
                            ColourMode mode);

}  // namespace host
