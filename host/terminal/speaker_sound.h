#pragma once
// The emulated speaker for a run in a terminal. On the machine the user sits
// at, the tones play on its sound device, as in the window. Where no device
// can be had (a remote login, a box without sound) the terminal's bell rings
// instead: once for each run of tones, so the alert's falling tones are one
// bell and a console bell another, never one bell a tone.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/tone_output.h"

namespace host {

// Where the tones can go, as the environment tells it.
struct SoundPlace {
  bool remote = false;         // a remote login: the machine's device is not the user's
  bool devicePresent = false;  // a sound card or a sound server is there
};

// SSH_CONNECTION and friends; /dev/snd and the sound servers' sockets.
SoundPlace FindSoundPlace();

class SpeakerSound {
 public:
  // Tones closer together than this are one sound, and one bell.
  static constexpr std::uint64_t kRunGapMicroseconds = 250'000;

  SpeakerSound(SoundPlace place, ToneOutputMaker makeOutput);

  // The speaker changed at this emulated time; returns the bytes to send the
  // terminal (a BEL, or nothing).
  std::string_view Changed(std::uint32_t hertz, std::uint64_t microseconds);
  void Idle();
  // One line for stderr when a sound device was there and failed; empty
  // otherwise. Said after the terminal is given back.
  const std::string& Failure() const { return failure_; }

 private:
  void OpenDevice();

  SoundPlace place_;
  ToneOutputMaker makeOutput_;
  bool tried_ = false;
  std::unique_ptr<ToneOutput> output_;
  std::string failure_;
  bool sounding_ = false;
  std::optional<std::uint64_t> quietSince_;
};

}  // namespace host
