#include "host/desktop/speaker.h"

#include <SDL2/SDL.h>
#include <alsa/asoundlib.h>

#include <span>

namespace host {

namespace {

constexpr int kSampleRate = 48000;
// About 11 ms a buffer: short tones keep their length, and the device is not
// woken too often.
constexpr Uint16 kBufferSamples = 512;

// ALSA reports every step of a failed search for a sound card on stderr; the
// one line the frontend writes says enough.
void QuietAlsa(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
               const char* /*format*/, ...) {}

}  // namespace

WindowSpeaker::WindowSpeaker() {
  snd_lib_error_set_handler(&QuietAlsa);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failure_ = SDL_GetError();
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = &WindowSpeaker::FillCallback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    failure_ = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  tone_.emplace(obtained.freq);
}

WindowSpeaker::~WindowSpeaker() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void WindowSpeaker::FillCallback(void* self, Uint8* stream, int length) {
  auto& speaker = *static_cast<WindowSpeaker*>(self);
  // The count first: a tone started after it cannot be mistaken for heard.
  const std::uint32_t tones = speaker.tones_.load();
  const std::uint32_t hertz = speaker.hertz_.load();
  speaker.tone_->Fill(std::span(reinterpret_cast<std::int16_t*>(stream),
                                static_cast<std::size_t>(length) / sizeof(std::int16_t)),
                      hertz);
  if (hertz == 0 && speaker.tone_->Silent()) speaker.quietAfter_.store(tones);
}

void WindowSpeaker::SetHertz(std::uint32_t hertz) {
  if (device_ == 0) return;
  if (hertz != 0) tones_.fetch_add(1);
  hertz_.store(hertz);
  if (hertz != 0 && !running_) {
    SDL_PauseAudioDevice(device_, 0);
    running_ = true;
  }
}

void WindowSpeaker::Idle() {
  if (!running_ || hertz_.load() != 0 || quietAfter_.load() != tones_.load()) return;
  SDL_PauseAudioDevice(device_, 1);
  running_ = false;
}

}  // namespace host
