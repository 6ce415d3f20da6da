#pragma once
// Font blocks and palettes through the video BIOS: the glyphs of text colours
// 8 to 15 come from font block 1 in picture mode, and a changed palette keeps
// colours 8 to 13 looking like 0 to 5.

#include <array>
#include <cstdint>

#include "platform/registers.h"

namespace picture {

// 16 palette registers by text colour (6-bit rgbRGB values), then overscan.
using PaletteTable = std::array<std::uint8_t, 17>;

// Loads 256 glyphs of `height` bytes each into a font block; the mode and the
// block selection stay as they are.
void LoadFont(const std::uint8_t* table, std::uint8_t block, std::uint8_t height);
// Attribute bit 3 = 0 draws from block `normal`, bit 3 = 1 from block
// `bright`. A block above 3 leaves the selection as it is.
void SelectFontBlocks(std::uint8_t normal, std::uint8_t bright);
void SetPalette(PaletteTable table);

PaletteTable DefaultPalette();
PaletteTable PicturePalette();
void SetDefaultPalette();
void SetPicturePalette();

// Block 1 receives the built-in font, or the picture's glyphs.
void LoadBuiltinFont();
void LoadPictureFont();

void EnterPictureMode();
void LeavePictureMode();

// What ReloadFont loads; all zero until a client that installs VideoHook sets it.
struct ReloadSettings {
  const std::uint8_t* Table = nullptr;
  std::uint8_t Block = 0;
  std::uint8_t Height = 0;
};

struct FontControlState {
  platform::InterruptHandler PreviousVideoHandler = nullptr;
  ReloadSettings Reload;
};

// The unit's hook state, one for the program.
FontControlState& FontControl();

void ReloadFont();

// An INT 10h handler that keeps the reload font across a set of the 80x25
// text modes (02h, 03h) and hands every other call on. Offered, not installed.
void VideoHook(platform::Registers& r);

// Start-up step of this half of the unit: records the INT 10h vector found
// now; the reload settings are cleared.
void InitFontControl();

}  // namespace picture
