#pragma once
// The emulated PC. One Machine owns every part of it; the program's units
// reach it through CurrentMachine(), so their operations keep the argument
// lists of a program that talks to its hardware.

#include <array>
#include <cstdint>

#include "platform/bios_data.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/program_end.h"
#include "platform/registers.h"
#include "platform/speaker.h"
#include "platform/unit_states.h"
#include "platform/video_adapter.h"

namespace platform {

// What writing text memory costs in emulated time: about what a PC of the
// period spent, so animations made of screen writes run at their old pace.
struct VideoCost {
  std::uint32_t nanosecondsPerTransfer = 0;
  std::uint32_t nanosecondsPerWord = 0;
};

// A period PC spent about this on each block move into text memory and on
// each word of it, so a full-screen zoom takes about a quarter of a second.
inline constexpr VideoCost kPeriodVideoCost{60'000, 200};

class Machine {
 public:
  Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  BiosData bios;
  VideoAdapter video;
  Keyboard keyboard{bios};
  MouseDriver mouse;
  Clock clock;
  Speaker speaker;
  Heap heap;
  Dos dos;
  Console console{*this};
  std::array<InterruptHandler, 256> vectors{};
  ExitProcedure exitProc = nullptr;
  // After the heap and DOS, so it goes before them: units hold parts of both.
  UnitStates units;

  void SetFrontend(Frontend* frontend) { frontend_ = frontend != nullptr ? frontend : &none_; }
  Frontend& GetFrontend() { return *frontend_; }

  // A software interrupt through the vector table.
  void Interrupt(std::uint8_t number, Registers& r);

  // The segment of the text page the BIOS mode byte points at.
  std::uint16_t TextSegment() const;
  // Where cell (column, row), 0-based, starts in the text page: the row
  // stride comes from the BIOS column count.
  std::uint16_t TextOffset(unsigned column, unsigned row) const;
  std::uint16_t ReadTextCell(int column, int row) const;
  // Stores one cell; the caller charges the transfer it is part of.
  void WriteTextCell(int column, int row, std::uint16_t cell);

  void SetVideoCost(VideoCost cost) { videoCost_ = cost; }
  // Charges one block transfer of this many words to text memory.
  void ChargeVideoTransfer(std::size_t words);

  void Delay(std::uint32_t milliseconds);
  void Elapse(std::uint64_t microseconds);
  void InputRequested(InputRequest request) { frontend_->InputRequested(*this, request); }
  void Sound(std::uint32_t hertz);
  void NoSound();

 private:
  Frontend none_;
  Frontend* frontend_ = &none_;
  VideoCost videoCost_;
  std::uint64_t videoDebtNanoseconds_ = 0;
};

Machine& CurrentMachine();

// Makes a machine the current one for its lifetime, restoring the previous.
class CurrentMachineScope {
 public:
  explicit CurrentMachineScope(Machine& machine);
  ~CurrentMachineScope();
  CurrentMachineScope(const CurrentMachineScope&) = delete;
  CurrentMachineScope& operator=(const CurrentMachineScope&) = delete;

 private:
  Machine* previous_;
};

}  // namespace platform
