/*
 * Decides where the emulated speaker's tones go. FindSoundPlace reads the environment to tell
 * whether the login is remote and whether a sound device or server is there. SpeakerSound opens a
 * tone output the first time a tone is not zero. Without a tone output, it turns each run of tones
 * into a single BEL.
 */
#include "host/terminal/speaker_sound.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace host {

namespace {

// A variable that is unset or set to an empty string counts as not set.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool AnyPcmDevice() {
  std::error_code error;
  // With the error_code form, a missing /dev/snd leaves the loop empty instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error)) {
    if (entry.path().filename().string().starts_with("pcm")) return true;
  }
  return false;
}

bool SoundServer() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  const std::filesystem::path folder(runtime);
  std::error_code error;
  return std::filesystem::exists(folder / "pulse" / "native", error) ||
         std::filesystem::exists(folder / "pipewire-0", error);
}

}  // namespace

SoundPlace FindSoundPlace() {
  SoundPlace place;
  place.remote = Set("SSH_CONNECTION") || Set("SSH_CLIENT") || Set("SSH_TTY");
  place.devicePresent = AnyPcmDevice() || SoundServer();
  return place;
}

SpeakerSound::SpeakerSound(SoundPlace place, ToneOutputMaker makeOutput)
    : place_(place), makeOutput_(std::move(makeOutput)) {}

void SpeakerSound::OpenDevice() {
  // Set first, so the device is tried only once, even when the attempt is skipped or fails.
  tried_ = true;
  if (place_.remote || !place_.devicePresent || !makeOutput_) return;
  output_ = makeOutput_();
  // A tone output that was made but has no device is dropped, so the bell is used in its place.
  if (output_ && !output_->HasDevice()) {
    failure_ = "no sound (" + output_->Failure() + "); the terminal's bell rings instead";
    output_.reset();
  }
}

std::string_view SpeakerSound::Changed(std::uint32_t hertz, std::uint64_t microseconds) {
  if (hertz != 0 && !tried_) OpenDevice();
  if (output_) {
    output_->SetHertz(hertz);
    return {};
  }
  const bool starts = hertz != 0 && !sounding_;
  // A tone that stops at 1,000,000 and a new one at 1,200,000 are 200,000 apart, less than the run
  // gap, so no bell rings for the second.
  const bool afterQuiet = !quietSince_ || microseconds - *quietSince_ >= kRunGapMicroseconds;
  if (hertz == 0 && sounding_) quietSince_ = microseconds;
  sounding_ = hertz != 0;
  return starts && afterQuiet ? std::string_view("\a") : std::string_view();
}

void SpeakerSound::Idle() {
  if (output_) output_->Idle();
}

}  // namespace host
