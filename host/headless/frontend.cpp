#include "host/headless/frontend.h"

namespace host {

void HeadlessFrontend::Elapse(platform::Machine& machine, std::uint64_t microseconds) {
  const std::uint64_t target = machine.clock.Microseconds() + microseconds;
  // Stop the clock at each {at:MS} on the way, so its actions see that moment.
  while (player_) {
    const auto held = player_->HeldUntilMicroseconds();
    if (!held || *held > target) break;
    machine.clock.AdvanceTo(*held);
    player_->TimePassed(machine);
  }
  machine.clock.AdvanceTo(target);
}

void HeadlessFrontend::InputRequested(platform::Machine& machine, platform::InputRequest request) {
  if (player_ && player_->HasInputAhead()) {
    player_->InputRequested(machine, true);
    return;
  }
  Frontend::InputRequested(machine, request);
}

void HeadlessFrontend::ProgramEnded(platform::Machine& machine) {
  if (player_) player_->ProgramEnded(machine);
}

}  // namespace host
