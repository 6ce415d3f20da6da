#pragma once
// No output device: time jumps at once and input comes only from the key
// script; a spent script answers with Esc after one virtual second.

#include <optional>

#include "host/script/player.h"
#include "platform/frontend.h"

namespace host {

class HeadlessFrontend : public platform::Frontend {
 public:
  explicit HeadlessFrontend(std::optional<ScriptPlayer> player) : player_(std::move(player)) {}

  void Elapse(platform::Machine& machine, std::uint64_t microseconds) override;
  void InputRequested(platform::Machine& machine) override;
  void ProgramEnded(platform::Machine& machine) override;

 private:
  std::optional<ScriptPlayer> player_;
};

}  // namespace host
