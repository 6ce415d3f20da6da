#pragma once
// The emulated speaker on the host's sound device. The device's own thread
// asks for samples; it shares only atomics with the program: the pitch, the
// number of tones started, and the last tone after which it fell quiet.
// Without a sound device the speaker stays silent, and says why once.

#include <SDL2/SDL_audio.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "host/desktop/tone.h"
#include "host/tone_output.h"

namespace host {

class WindowSpeaker final : public ToneOutput {
 public:
  WindowSpeaker();
  ~WindowSpeaker() override;
  WindowSpeaker(const WindowSpeaker&) = delete;
  WindowSpeaker& operator=(const WindowSpeaker&) = delete;

  bool HasDevice() const override { return device_ != 0; }
  const std::string& Failure() const override { return failure_; }
  void SetHertz(std::uint32_t hertz) override;
  void Idle() override;

 private:
  static void FillCallback(void* self, Uint8* stream, int length);

  SDL_AudioDeviceID device_ = 0;
  std::string failure_;
  bool running_ = false;
  std::optional<ToneGenerator> tone_;  // used by the device's thread only
  std::atomic<std::uint32_t> hertz_{0};
  std::atomic<std::uint32_t> tones_{0};
  std::atomic<std::uint32_t> quietAfter_{0};
};

}  // namespace host
