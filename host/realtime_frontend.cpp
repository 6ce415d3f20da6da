#include "host/realtime_frontend.h"

#include <algorithm>

#include "platform/machine.h"

namespace host {

namespace {
constexpr int kBreakExitCode = 255;
}  // namespace

RealTimeFrontend::RealTimeFrontend(std::optional<ScriptPlayer> player)
    : player_(std::move(player)), start_(std::chrono::steady_clock::now()) {}

std::uint64_t RealTimeFrontend::WallMicroseconds() const {
  const auto since = std::chrono::steady_clock::now() - start_;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

void RealTimeFrontend::FollowWallClock(platform::Machine& machine) {
  const std::uint64_t wall = WallMicroseconds();
  if (wall > lag_) machine.clock.AdvanceTo(wall - lag_);
  if (player_) player_->TimePassed(machine);
}

void RealTimeFrontend::Elapse(platform::Machine& machine, std::uint64_t microseconds) {
  const std::uint64_t target = machine.clock.Microseconds() + microseconds;
  // When the program is already behind the wall, the wait is spent at once.
  const std::uint64_t wall = WallMicroseconds();
  if (wall > target + lag_) lag_ = wall - target;
  for (;;) {
    // The clock moves along with the wait, so blinking goes on during it.
    const std::uint64_t wallNow = WallMicroseconds();
    const std::uint64_t now = wallNow - std::min(lag_, wallNow);
    machine.clock.AdvanceTo(std::min(now, target));
    if (player_) player_->TimePassed(machine);
    Present(machine);
    if (now >= target) break;
    const auto left = std::chrono::microseconds(target - now);
    PumpEvents(machine, std::min<std::chrono::milliseconds>(
                            kFrame, std::chrono::duration_cast<std::chrono::milliseconds>(left) +
                                        std::chrono::milliseconds(1)));
  }
}

void RealTimeFrontend::InputRequested(platform::Machine& machine, platform::InputRequest request) {
  Present(machine);
  // A status check between pieces of the program's work takes what has come
  // and never sleeps: the work after it (the screen a key changes) must not
  // wait for a timeout.
  const bool waits = request == platform::InputRequest::kWait;
  if (player_ && player_->HasInputAhead()) {
    player_->InputRequested(machine, false);
    // Held on a later {at:MS}: sleep towards it rather than poll in a spin.
    std::chrono::milliseconds wait{0};
    if (const auto held = player_->HeldUntilMicroseconds();
        waits && held && *held > machine.clock.Microseconds()) {
      wait = std::min<std::chrono::milliseconds>(
          kFrame, std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::microseconds(*held - machine.clock.Microseconds())));
    }
    PumpEvents(machine, wait);
  } else if (waits) {
    // Nothing to do until a key comes: sleep on the input, not in a spin.
    WaitForInput(machine);
  } else {
    PumpEvents(machine, std::chrono::milliseconds(0));
  }
  FollowWallClock(machine);
}

void RealTimeFrontend::EndAsBreak() {
  if (breakDelivered_) return;
  breakDelivered_ = true;
  platform::Halt(kBreakExitCode);
}

void RealTimeFrontend::ReportScriptFailuresTo(ScriptPlayer::Reporter reporter) {
  if (player_) player_->ReportTo(std::move(reporter));
}

void RealTimeFrontend::ProgramEnded(platform::Machine& machine) {
  if (player_) player_->ProgramEnded(machine);
  Present(machine);
  Finish(machine);
}

}  // namespace host
