#pragma once
// A fresh machine with the input unit started, a frontend that types the
// test's keys one at a time as the program asks for input, and a count of
// mouse driver calls.

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>

#include "input/key_source.h"
#include "support/machine_fixture.h"

namespace input_test {

inline constexpr platform::KeyStroke kKeyA{0x1E, 'a'};
inline constexpr platform::KeyStroke kKeyX{0x2D, 'x'};
inline constexpr platform::KeyStroke kKeyZ{0x2C, 'z'};
inline constexpr platform::KeyStroke kLeft{0x4B, 0};
inline constexpr platform::KeyStroke kCtrlC{0x2E, 3};
inline constexpr platform::KeyStroke kEsc{0x01, 0x1B};

// Types the next scripted key whenever the program finds no key waiting; with
// the script spent it types nothing, so a poll stays empty. A program stuck
// waiting for a key nobody scripted fails the test instead of hanging it.
class ScriptFrontend : public platform::Frontend {
 public:
  void Type(std::initializer_list<platform::KeyStroke> keys) {
    script_.insert(script_.end(), keys.begin(), keys.end());
  }
  void InputRequested(platform::Machine& machine, platform::InputRequest /*request*/) override {
    if (!script_.empty()) {
      machine.keyboard.Push(script_.front());
      script_.pop_front();
      idleRequests_ = 0;
    } else if (++idleRequests_ > kStuck) {
      ADD_FAILURE() << "the program waits for a key the test never typed";
      machine.keyboard.Push(kEsc);
      idleRequests_ = 0;
    }
  }

 private:
  static constexpr int kStuck = 100'000;
  std::deque<platform::KeyStroke> script_;
  int idleRequests_ = 0;
};

inline int mouseCalls = 0;

inline void CountedMouse(platform::Registers& r) {
  ++mouseCalls;
  platform::CurrentMachine().mouse.Call(r);
}

// A driver that is not there: nothing answers, AX comes back 0.
inline void AbsentMouse(platform::Registers& r) {
  ++mouseCalls;
  r.ax = 0;
}

class InputTest : public MachineTest {
 protected:
  void SetUp() override {
    machine.SetFrontend(&frontend);
    machine.vectors[0x33] = CountedMouse;
    mouseCalls = 0;
    input::InitDef();
  }
  void TearDown() override {
    input::InputState().DemoFile.Close();
    machine.SetFrontend(nullptr);
  }

  // Puts the pointer at a position of the mouse driver's virtual screen.
  void MoveMouseTo(int x, int y) {
    machine.mouse.Move(x - machine.mouse.X(), y - machine.mouse.Y());
  }
  // Keys already typed, ahead of the program.
  void TypeAhead(std::initializer_list<platform::KeyStroke> keys) {
    for (const platform::KeyStroke& key : keys) machine.keyboard.Push(key);
  }

  ScriptFrontend frontend;
};

}  // namespace input_test
