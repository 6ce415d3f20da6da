#include "host/terminal/input_queue.h"

#include <algorithm>

namespace host {

namespace {

bool IsButtonChange(const TerminalInput& input) {
  return input.kind == TerminalInput::Kind::Mouse && input.mouse.button >= 0 &&
         input.mouse.kind != MouseReport::Kind::Motion;
}

}  // namespace

void InputQueue::Push(const TerminalInput& input) {
  if (input.kind == TerminalInput::Kind::Key || input.kind == TerminalInput::Kind::Mouse) {
    pending_.push_back(input);
  }
}

void InputQueue::Feed(platform::Machine& machine, Clock::time_point now) {
  while (!pending_.empty()) {
    const TerminalInput& next = pending_.front();
    if (next.kind == TerminalInput::Kind::Key) {
      if (!machine.keyboard.Empty()) return;
      machine.keyboard.Push(next.key);
    } else {
      if (IsButtonChange(next)) {
        if (now < nextButtonChange_) return;
        nextButtonChange_ = now + kButtonGap;
      }
      pointer_.Apply(next.mouse, machine.mouse);
    }
    pending_.pop_front();
  }
}

std::chrono::milliseconds InputQueue::UntilNextButtonChange(Clock::time_point now) const {
  if (pending_.empty() || !IsButtonChange(pending_.front()))
    return std::chrono::milliseconds::max();
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::ceil<std::chrono::milliseconds>(nextButtonChange_ - now));
}

}  // namespace host
