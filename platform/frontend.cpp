#include "platform/frontend.h"

#include "platform/machine.h"

namespace platform {

void Frontend::Elapse(Machine& machine, std::uint64_t microseconds) {
  machine.clock.Advance(microseconds);
}

void Frontend::InputRequested(Machine& machine, InputRequest request) {
  if (request != InputRequest::kWait) return;
  Elapse(machine, 1'000'000);
  machine.keyboard.Push({0x01, 0x1B});
}

}  // namespace platform
