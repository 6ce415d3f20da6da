#include "platform/machine.h"

#include <cassert>

#include "platform/video_bios.h"

namespace platform {

namespace {
Machine* current = nullptr;

void MouseInterrupt(Registers& r) {
  CurrentMachine().mouse.Call(r);
}

// A frame's worth of emulated time; the frontend hears of video time in
// such steps, not per word.
constexpr std::uint64_t kFrameNanoseconds = 16'666'667;
}  // namespace

Machine::Machine() {
  vectors[0x10] = VideoBiosInterrupt;
  vectors[0x21] = DosInterrupt;
  vectors[0x33] = MouseInterrupt;
  // Power-on: the BIOS has set 80x25 colour text mode.
  CurrentMachineScope scope(*this);
  Registers r;
  r.ax = 0x0003;
  Interrupt(0x10, r);
}

void Machine::Interrupt(std::uint8_t number, Registers& r) {
  if (number == 0x33 && !mouse.Installed()) {
    r.ax = 0;  // no driver answers
    return;
  }
  if (vectors[number] != nullptr) vectors[number](r);
}

std::uint16_t Machine::TextSegment() const {
  return bios.Byte(bios_offset::kVideoMode) == 7 ? kMonoTextSegment : kColourTextSegment;
}

std::uint16_t Machine::TextOffset(unsigned column, unsigned row) const {
  const unsigned columns = bios.Byte(bios_offset::kColumns);
  return static_cast<std::uint16_t>((row * columns + column) * 2);
}

std::uint16_t Machine::ReadTextCell(int column, int row) const {
  return video.ReadWord(TextSegment(), TextOffset(column, row));
}

void Machine::WriteTextCell(int column, int row, std::uint16_t cell) {
  video.WriteWord(TextSegment(), TextOffset(column, row), cell);
}

void Machine::ChargeVideoTransfer(std::size_t words) {
  videoDebtNanoseconds_ +=
      videoCost_.nanosecondsPerTransfer + words * videoCost_.nanosecondsPerWord;
  if (videoDebtNanoseconds_ >= kFrameNanoseconds) {
    const std::uint64_t micro = videoDebtNanoseconds_ / 1000;
    videoDebtNanoseconds_ -= micro * 1000;
    Elapse(micro);
  }
}

void Machine::Delay(std::uint32_t milliseconds) {
  Elapse(std::uint64_t{milliseconds} * 1000);
}

void Machine::Elapse(std::uint64_t microseconds) {
  console.TimePassed();
  frontend_->Elapse(*this, microseconds);
}

void Machine::Sound(std::uint32_t hertz) {
  speaker.Set(clock.Microseconds(), hertz);
  frontend_->SpeakerChanged(*this);
}

void Machine::NoSound() {
  Sound(0);
}

Machine& CurrentMachine() {
  assert(current != nullptr && "no current machine");
  return *current;
}

CurrentMachineScope::CurrentMachineScope(Machine& machine) : previous_(current) {
  current = &machine;
}

CurrentMachineScope::~CurrentMachineScope() {
  current = previous_;
}

}  // namespace platform
