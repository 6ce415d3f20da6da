#include "picture/font_control.h"

#include "picture/builtin_font.h"
#include "picture/picture_font.h"
#include "platform/machine.h"

namespace picture {

namespace {

using platform::CurrentMachine;
using platform::Registers;

constexpr std::uint8_t kPictureFontBlock = 1;
constexpr std::uint8_t kFontHeight = 16;

Registers LoadFontCall(const std::uint8_t* table, std::uint8_t block, std::uint8_t height) {
  Registers r;
  r.ax = 0x1100;
  r.bx = static_cast<std::uint16_t>((height << 8) | block);
  r.cx = 0x0100;
  r.dx = 0x0000;
  r.farPointer = table;
  CurrentMachine().Interrupt(0x10, r);
  return r;
}

void CallPrevious(Registers& r) {
  const platform::InterruptHandler previous = FontControl().PreviousVideoHandler;
  if (previous != nullptr) previous(r);
}

bool IsTextModeSet(const Registers& r) {
  return r.Ah() == 0x00 && (r.Al() == 0x02 || r.Al() == 0x03);
}

}  // namespace

FontControlState& FontControl() {
  return platform::CurrentMachine().units.Get<FontControlState>();
}

void LoadFont(const std::uint8_t* table, std::uint8_t block, std::uint8_t height) {
  LoadFontCall(table, block, height);
}

void SelectFontBlocks(std::uint8_t normal, std::uint8_t bright) {
  if (normal > 3 || bright > 3) return;
  Registers r;
  r.ax = 0x1103;
  r.bx = static_cast<std::uint8_t>(normal + bright * 4);
  CurrentMachine().Interrupt(0x10, r);
}

void SetPalette(PaletteTable table) {
  Registers r;
  r.ax = 0x1002;
  r.farPointer = table.data();
  CurrentMachine().Interrupt(0x10, r);
}

PaletteTable DefaultPalette() {
  PaletteTable table{};
  for (std::uint8_t i = 0; i < 16; ++i) {
    const int value = i < 8 ? i : i % 8 + 0x38;
    table[i] = static_cast<std::uint8_t>(value);
  }
  table[6] = 0x14;
  table[16] = 0;
  return table;
}

PaletteTable PicturePalette() {
  PaletteTable table{};
  for (std::uint8_t i = 0; i < 16; ++i) {
    const int value = i == 14 || i == 15 ? i % 8 + 0x38 : i % 8;
    table[i] = static_cast<std::uint8_t>(value);
  }
  table[16] = 0;
  return table;
}

void SetDefaultPalette() {
  SetPalette(DefaultPalette());
}
void SetPicturePalette() {
  SetPalette(PicturePalette());
}

void LoadBuiltinFont() {
  LoadFont(FindBuiltinFont(), kPictureFontBlock, kFontHeight);
}

void LoadPictureFont() {
  LoadFont(PictureState().PictureFont.data(), kPictureFontBlock, kFontHeight);
}

void EnterPictureMode() {
  SelectFontBlocks(0, 1);
  SetPicturePalette();
}

void LeavePictureMode() {
  SelectFontBlocks(0, 0);
  SetDefaultPalette();
}

void ReloadFont() {
  const ReloadSettings& reload = FontControl().Reload;
  LoadFont(reload.Table, reload.Block, reload.Height);
}

// The unit's state is reached directly here, so of the caller's segment
// registers only DS needs guarding; the caller always gets back its own DS
// and flags.
void VideoHook(Registers& r) {
  const std::uint16_t callerDs = r.ds;
  const std::uint16_t callerFlags = r.flags;
  if (IsTextModeSet(r)) {
    Registers modeSet = r;
    CallPrevious(modeSet);
    const ReloadSettings& reload = FontControl().Reload;
    const Registers left = LoadFontCall(reload.Table, reload.Block, reload.Height);
    r.ax = left.ax;
    r.bx = left.bx;
    r.cx = left.cx;
    r.dx = left.dx;
    r.si = left.si;
    r.di = left.di;
    r.es = left.es;
    r.farPointer = left.farPointer;
  } else {
    CallPrevious(r);
  }
  r.ds = callerDs;
  r.flags = callerFlags;
}

void InitFontControl() {
  FontControlState& state = FontControl();
  state = FontControlState{};
  Registers r;
  r.ax = 0x3510;
  CurrentMachine().Interrupt(0x21, r);
  state.PreviousVideoHandler = r.vector;
}

}  // namespace picture
