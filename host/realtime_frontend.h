#pragma once
// The common part of the frontends a person watches: the emulated clock
// follows the wall clock, waits sleep while events are handled and the screen
// is shown, and a program waiting for keys blocks briefly on input instead of
// spinning, while a single status check never sleeps. A key script, when
// given, still drives the run.

#include <chrono>
#include <cstdint>
#include <optional>

#include "host/script/player.h"
#include "platform/frontend.h"

namespace host {

class RealTimeFrontend : public platform::Frontend {
 public:
  explicit RealTimeFrontend(std::optional<ScriptPlayer> player);

  void Elapse(platform::Machine& machine, std::uint64_t microseconds) override;
  void InputRequested(platform::Machine& machine, platform::InputRequest request) override;
  void ProgramEnded(platform::Machine& machine) override;

 protected:
  // Handles the input that is there, waiting up to timeout for some to come.
  virtual void PumpEvents(platform::Machine& machine, std::chrono::milliseconds timeout) = 0;
  // Shows the screen when it changed or a blink phase turned; cheap otherwise.
  virtual void Present(platform::Machine& machine) = 0;
  // The program waits for input and no script gives it: wait for the user.
  // A frontend may wait longer than a frame while nothing on its screen moves.
  virtual void WaitForInput(platform::Machine& machine) { PumpEvents(machine, kFrame); }
  // The program has ended and its final screen was shown.
  virtual void Finish(platform::Machine& /*machine*/) {}

  // Sends the lines of the script's failed actions to reporter; an empty
  // one restores stderr.
  void ReportScriptFailuresTo(ScriptPlayer::Reporter reporter);

  // Ends the program as a break would: its exit procedures still run, exit
  // code 255. Only the first call ends it; later ones return.
  void EndAsBreak();

  static constexpr std::chrono::milliseconds kFrame{16};
  // How long an idle wait for input may sleep while nothing on the screen moves.
  static constexpr std::chrono::milliseconds kIdleWait{100};

 private:
  std::uint64_t WallMicroseconds() const;
  void FollowWallClock(platform::Machine& machine);

  std::optional<ScriptPlayer> player_;
  std::chrono::steady_clock::time_point start_;
  // The wall time that matches virtual time 0; moves when the program is
  // behind, so a slow stretch is not made up for by racing afterwards.
  std::uint64_t lag_ = 0;
  bool breakDelivered_ = false;
};

}  // namespace host
