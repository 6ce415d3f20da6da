#pragma once
// No output device: time jumps at once and input comes only from the key
// script; with the script spent, a wait for a key gets Esc after one virtual
// second.

#include <optional>

#include "host/script/player.h"
#include "platform/frontend.h"

namespace host {

class HeadlessFrontend : public platform::Frontend {
 public:
  explicit HeadlessFrontend(std::optional<ScriptPlayer> player) : player_(std::move(player)) {}

  void Elapse(platform::Machine& machine, std::uint64_t microseconds) override;
  void InputRequested(platform::Machine& machine, platform::InputRequest request) override;
  void ProgramEnded(platform::Machine& machine) override;

 private:
  std::optional<ScriptPlayer> player_;
};

}  // namespace host
