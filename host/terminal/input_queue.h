#pragma once
// Terminal input on its way to the emulated PC, in order. Keys go to the BIOS
// buffer one at a time as the program empties it, so a burst from the
// terminal (a paste, keys sent by a script) reaches the program as keys typed
// one after another. Button changes are a frame apart, so a program that
// polls the mouse sees a click that came in one read as a press and then a
// release.

#include <chrono>
#include <deque>

#include "host/terminal/keys.h"
#include "platform/machine.h"

namespace host {

class InputQueue {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kButtonGap{16};

  void Push(const TerminalInput& input);
  // Hands the machine what it can take now.
  void Feed(platform::Machine& machine, Clock::time_point now);
  // How long the next button change has to wait; max() when none is waiting.
  std::chrono::milliseconds UntilNextButtonChange(Clock::time_point now) const;

 private:
  std::deque<TerminalInput> pending_;
  PointerTracker pointer_;
  Clock::time_point nextButtonChange_{};
};

}  // namespace host
