#include "window/direct_video.h"

#include "platform/bios_data.h"
#include "platform/machine.h"

namespace window {

namespace {

using platform::CurrentMachine;
using platform::Machine;

// On a CGA each word waits for the start of a horizontal retrace, so the
// access does not show as snow. The same wait serves both directions.
void WaitForRetrace(Machine& machine) {
  while ((machine.video.ReadStatusPort() & 1) != 0) {
  }
  while ((machine.video.ReadStatusPort() & 1) == 0) {
  }
}

// One block transfer of count cells into one screen row; source(i) gives cell i.
template <typename Source>
void StoreRow(Machine& machine, std::uint16_t offset, unsigned count, Source source) {
  const std::uint16_t segment = machine.TextSegment();
  const bool snow = machine.console.CheckSnow();
  for (unsigned i = 0; i < count; ++i) {
    const std::uint16_t word = source(i);
    if (snow) WaitForRetrace(machine);
    machine.video.WriteWord(segment, static_cast<std::uint16_t>(offset + i * 2), word);
  }
  machine.ChargeVideoTransfer(count);
}

void LoadRow(Machine& machine, std::uint16_t offset, unsigned count, std::uint8_t* buffer) {
  const std::uint16_t segment = machine.TextSegment();
  const bool snow = machine.console.CheckSnow();
  for (unsigned i = 0; i < count; ++i) {
    const std::uint16_t word =
        machine.video.ReadWord(segment, static_cast<std::uint16_t>(offset + i * 2));
    if (snow) WaitForRetrace(machine);
    buffer[i * 2] = static_cast<std::uint8_t>(word);
    buffer[i * 2 + 1] = static_cast<std::uint8_t>(word >> 8);
  }
}

// True when row `index` of cells `width` wide lies whole within a buffer of `bytes`.
bool RowFits(std::size_t bytes, unsigned width, unsigned index) {
  return (index + 1u) * width * 2u <= bytes;
}

std::uint16_t Cell(std::uint8_t ch, std::uint8_t attr) {
  return static_cast<std::uint16_t>(ch | (attr << 8));
}

// Calls rowAction(offset, width) for every row of the active rectangle; an
// inverted rectangle has no rows.
template <typename RowAction>
void ForEachRow(Machine& machine, RowAction rowAction) {
  const platform::ConsoleRect& rect = machine.console.Window();
  if (rect.right < rect.left || rect.bottom < rect.top) return;
  const unsigned width = rect.right - rect.left + 1u;
  for (unsigned row = rect.top, index = 0; row <= rect.bottom; ++row, ++index) {
    rowAction(machine.TextOffset(rect.left, row), width, index);
  }
}

// The placement shared by the positioned writers, in 8-bit arithmetic:
// column 0 or row 0 wraps to 255 and lands outside. Returns false when
// nothing is to be written; count is cut at the rectangle's right edge.
bool Place(const Machine& machine, std::uint8_t col, std::uint8_t row, unsigned& count,
           std::uint16_t& offset) {
  const platform::ConsoleRect& rect = machine.console.Window();
  const unsigned x = rect.left + static_cast<std::uint8_t>(col - 1);
  if (x > rect.right) return false;
  const unsigned y = rect.top + static_cast<std::uint8_t>(row - 1);
  if (y > rect.bottom) return false;
  if (count == 0) return false;
  if (count > rect.right - x + 1) count = rect.right - x + 1;
  offset = machine.TextOffset(x, y);
  return true;
}

}  // namespace

void VideoSaveRect(std::span<std::uint8_t> buffer) {
  Machine& machine = CurrentMachine();
  ForEachRow(machine, [&](std::uint16_t offset, unsigned width, unsigned index) {
    if (!RowFits(buffer.size(), width, index)) return;
    LoadRow(machine, offset, width, buffer.data() + index * width * 2);
  });
}

void VideoRestoreRect(std::span<const std::uint8_t> buffer) {
  Machine& machine = CurrentMachine();
  ForEachRow(machine, [&](std::uint16_t offset, unsigned width, unsigned index) {
    if (!RowFits(buffer.size(), width, index)) return;
    const std::uint8_t* row = buffer.data() + index * width * 2;
    StoreRow(machine, offset, width,
             [row](unsigned i) { return Cell(row[i * 2], row[i * 2 + 1]); });
  });
}

void VideoFillRect(std::uint8_t ch, std::uint8_t attr) {
  Machine& machine = CurrentMachine();
  ForEachRow(machine, [&](std::uint16_t offset, unsigned width, unsigned) {
    StoreRow(machine, offset, width, [ch, attr](unsigned) { return Cell(ch, attr); });
  });
}

std::uint16_t VideoRectBytes() {
  const platform::ConsoleRect& rect = CurrentMachine().console.Window();
  return static_cast<std::uint16_t>((rect.right - rect.left + 1) * (rect.bottom - rect.top + 1) *
                                    2);
}

void VideoWriteAt(std::uint8_t col, std::uint8_t row, std::string_view s, std::uint8_t attr) {
  Machine& machine = CurrentMachine();
  unsigned count = static_cast<unsigned>(s.size());
  std::uint16_t offset = 0;
  if (!Place(machine, col, row, count, offset)) return;
  StoreRow(machine, offset, count,
           [s, attr](unsigned i) { return Cell(static_cast<std::uint8_t>(s[i]), attr); });
}

void VideoFillAt(std::uint8_t col, std::uint8_t row, std::uint8_t count, std::uint8_t ch,
                 std::uint8_t attr) {
  Machine& machine = CurrentMachine();
  unsigned n = count;
  std::uint16_t offset = 0;
  if (!Place(machine, col, row, n, offset)) return;
  StoreRow(machine, offset, n, [ch, attr](unsigned) { return Cell(ch, attr); });
}

}  // namespace window
