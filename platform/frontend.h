#pragma once
// What connects the emulated PC to the world. The machine calls its frontend
// when emulated time passes, when the program asks for input that is not
// there, and when the speaker changes. This base class is a PC with nothing
// attached: time jumps at once, and a wait for input is answered with Esc
// after one second, so a run without a user always ends.

#include <cstdint>

namespace platform {

class Machine;

// How the program asked for input that was not there. A keyboard-status check
// between pieces of the program's own work is a poll: the program goes on
// without a key, so nothing may hold it up. A read, or a status check repeated
// with no emulated time passed since the last, is a wait: the program cannot
// go on until a key comes.
enum class InputRequest { kPoll, kWait };

class Frontend {
 public:
  virtual ~Frontend() = default;

  // Lets this much emulated time pass.
  virtual void Elapse(Machine& machine, std::uint64_t microseconds);
  // The program polled the keyboard or waits for a key, and none is there.
  virtual void InputRequested(Machine& machine, InputRequest request);
  virtual void SpeakerChanged(Machine& /*machine*/) {}
  // The program has ended; the screen is final.
  virtual void ProgramEnded(Machine& /*machine*/) {}
};

}  // namespace platform
