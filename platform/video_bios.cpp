#include "platform/video_bios.h"

#include "platform/adapter_font.h"
#include "platform/bios_data.h"
#include "platform/machine.h"

namespace platform {

namespace {

void SetMode(Machine& m, std::uint8_t al) {
  const std::uint8_t mode = al & 0x7F;
  if (mode != 0x02 && mode != 0x03 && mode != 0x07) return;
  VideoAdapter& video = m.video;
  const bool mono = mode == 0x07;
  video.SetMonoMode(mono);
  m.bios.SetByte(bios_offset::kVideoMode, mode);
  m.bios.SetWord(bios_offset::kColumns, kScreenColumns);
  // Bit 7 of the mode number asks to keep the screen contents.
  if ((al & 0x80) == 0) {
    const std::uint16_t segment = mono ? kMonoTextSegment : kColourTextSegment;
    for (std::uint16_t i = 0; i < kScreenColumns * kScreenRows; ++i) {
      video.WriteWord(segment, static_cast<std::uint16_t>(i * 2), 0x0720);
    }
  }
  video.LoadGlyphs(0, kAdapterFont.data(), 256, 0, kGlyphHeight);
  video.SetMapSelect(0);
  video.SetPalette(kBiosTextPalette);
  video.SetCursor(0, 0);
  video.SetCursorShape(13, 14);
  video.SetBlinkEnabled(true);
  video.SetLineGraphics(true);
}

void Palette(Machine& m, Registers& r) {
  if (r.Al() != 0x02 || r.farPointer == nullptr) return;
  std::array<std::uint8_t, 17> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = r.farPointer[i] & 0x3F;
  m.video.SetPalette(palette);
}

void CharacterGenerator(Machine& m, Registers& r) {
  switch (r.Al()) {
    case 0x00:
      if (r.farPointer != nullptr) {
        m.video.LoadGlyphs(r.Bl() & 3, r.farPointer, r.cx, r.dx, r.Bh());
      }
      break;
    case 0x03:
      m.video.SetMapSelect(r.Bl());
      break;
    default:
      break;
  }
}

}  // namespace

void VideoBiosInterrupt(Registers& r) {
  Machine& m = CurrentMachine();
  switch (r.Ah()) {
    case 0x00:
      SetMode(m, r.Al());
      break;
    case 0x02:
      m.video.SetCursor(r.Dl(), r.Dh());
      break;
    case 0x03:
      r.dx = static_cast<std::uint16_t>((m.video.CursorRow() << 8) | m.video.CursorColumn());
      r.cx = static_cast<std::uint16_t>((m.video.CursorStart() << 8) | m.video.CursorEnd());
      break;
    case 0x10:
      Palette(m, r);
      break;
    case 0x11:
      CharacterGenerator(m, r);
      break;
    default:
      break;
  }
}

}  // namespace platform
