#include "platform/video_adapter.h"

namespace platform {

namespace {
std::size_t Linear(std::uint16_t segment, std::uint16_t offset) {
  return ((static_cast<std::size_t>(segment) << 4) + offset - 0xB0000u) & 0xFFFFu;
}
}  // namespace

VideoAdapter::VideoAdapter() {
  for (std::size_t i = 0; i < textMemory_.size(); i += 2) textMemory_[i + 1] = 0x07;
}

std::uint16_t VideoAdapter::ReadWord(std::uint16_t segment, std::uint16_t offset) const {
  const std::size_t at = Linear(segment, offset);
  return static_cast<std::uint16_t>(textMemory_[at] | (textMemory_[(at + 1) & 0xFFFF] << 8));
}

void VideoAdapter::WriteWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t word) {
  const std::size_t at = Linear(segment, offset);
  textMemory_[at] = static_cast<std::uint8_t>(word);
  textMemory_[(at + 1) & 0xFFFF] = static_cast<std::uint8_t>(word >> 8);
  ++generation_;
  ++wordsWritten_;
}

std::uint8_t VideoAdapter::ReadStatusPort() {
  ++statusReads_;
  return (statusReads_ & 2) != 0 ? 0x01 : 0x00;
}

void VideoAdapter::LoadGlyphs(int block, const std::uint8_t* table, int count, int first,
                              int height) {
  FontBlock& target = blocks_[block & 3];
  for (int g = 0; g < count && first + g < 256; ++g) {
    for (int line = 0; line < height && line < kGlyphSlotBytes; ++line) {
      target[(first + g) * kGlyphSlotBytes + line] = table[g * height + line];
    }
  }
  ++generation_;
}

void VideoAdapter::SetMapSelect(std::uint8_t bl) {
  mapSelect_ = bl;
  ++generation_;
}

int VideoAdapter::BlockFor(std::uint8_t attribute) const {
  // Select bits: 0-1 and 4 pick the block for bit 3 = 0, bits 2-3 and 5 for bit 3 = 1;
  // only blocks 0-3 exist here.
  return (attribute & 0x08) != 0 ? (mapSelect_ >> 2) & 3 : mapSelect_ & 3;
}

void VideoAdapter::SetPalette(const std::array<std::uint8_t, 17>& palette) {
  palette_ = palette;
  ++generation_;
}

Rgb VideoAdapter::DacColour(std::uint8_t value) {
  // Each gun: the primary bit gives two thirds, the secondary bit one third.
  auto gun = [value](int primary, int secondary) {
    const int level = ((value >> primary) & 1) * 2 + ((value >> secondary) & 1);
    return static_cast<std::uint8_t>(level * 0x55);
  };
  return {gun(2, 5), gun(1, 4), gun(0, 3)};
}

void VideoAdapter::SetCursor(int column, int row) {
  cursorColumn_ = column;
  cursorRow_ = row;
  ++generation_;
}

void VideoAdapter::SetCursorShape(std::uint8_t start, std::uint8_t end) {
  cursorStart_ = start;
  cursorEnd_ = end;
  ++generation_;
}

void VideoAdapter::SetBlinkEnabled(bool enabled) {
  blinkEnabled_ = enabled;
  ++generation_;
}

void VideoAdapter::SetLineGraphics(bool enabled) {
  lineGraphics_ = enabled;
  ++generation_;
}

void VideoAdapter::SetMonoMode(bool mono) {
  monoMode_ = mono;
  ++generation_;
}

std::array<std::uint8_t, 4000> VideoAdapter::Screen() const {
  std::array<std::uint8_t, 4000> image{};
  const std::size_t base = Linear(monoMode_ ? kMonoTextSegment : kColourTextSegment, 0);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = textMemory_[base + i];
  return image;
}

void VideoAdapter::SetScreen(const std::array<std::uint8_t, 4000>& image) {
  const std::size_t base = Linear(monoMode_ ? kMonoTextSegment : kColourTextSegment, 0);
  for (std::size_t i = 0; i < image.size(); ++i) textMemory_[base + i] = image[i];
  ++generation_;
}

}  // namespace platform
