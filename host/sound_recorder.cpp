#include "host/sound_recorder.h"

#include <algorithm>
#include <stdexcept>

namespace host {

namespace {

constexpr std::int16_t kAmplitude = 8000;
constexpr std::size_t kBufferSamples = 32768;
constexpr std::uint64_t kMicrosecondsPerSecond = 1'000'000;
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;

// Split, so that even centuries of emulated time cannot overflow.
std::uint64_t SampleAt(std::uint64_t microseconds) {
  return microseconds / kMicrosecondsPerSecond * kWavSampleRate +
         microseconds % kMicrosecondsPerSecond * kWavSampleRate / kMicrosecondsPerSecond;
}

void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string Le32(std::uint32_t value) {
  std::string out;
  PutLe(out, value, 4);
  return out;
}

std::string Header(std::uint32_t riffBytes, std::uint32_t dataBytes) {
  std::string out = "RIFF";
  PutLe(out, riffBytes, 4);
  out += "WAVEfmt ";
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, kWavSampleRate, 4);
  PutLe(out, kWavSampleRate * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out += "data";
  PutLe(out, dataBytes, 4);
  return out;
}

}  // namespace

SoundRecorder::SoundRecorder(const std::string& path, const std::function<void()>& waiting)
    : file_(path, waiting) {
  buffer_.reserve(kBufferSamples);
}

void SoundRecorder::SpeakerChanged(const platform::SpeakerEvent& event) {
  if (failure_) return;
  try {
    const std::uint64_t start = SampleAt(event.microseconds);
    RenderUpTo(start);
    hertz_ = event.hertz;
    toneStart_ = start;
  } catch (const std::exception& error) {
    failure_ = error.what();
  }
}

void SoundRecorder::RenderUpTo(std::uint64_t sample) {
  if (sample > kWavMaxSamples) {
    throw std::runtime_error(file_.Path() +
                             ": the sound would pass the 4 GiB a WAV file can hold (" +
                             std::to_string(kWavMaxSamples / kWavSampleRate / 3600) +
                             " hours of emulated time); it is not written");
  }
  while (next_ < sample) {
    const std::size_t room = kBufferSamples - buffer_.size();
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(sample - next_, room));
    if (hertz_ == 0) {
      buffer_.insert(buffer_.end(), count, 0);
    } else {
      // The phase starts with each tone, as the timer restarts with a new divisor.
      for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t halfPeriods = (next_ + i - toneStart_) * 2 * hertz_ / kWavSampleRate;
        buffer_.push_back(halfPeriods % 2 == 0 ? kAmplitude
                                               : static_cast<std::int16_t>(-kAmplitude));
      }
    }
    next_ += count;
    if (buffer_.size() == kBufferSamples) Flush();
  }
}

void SoundRecorder::Flush() {
  // The header waits for the first samples, so a run refused before it
  // starts has written nothing. A pipe cannot take the sizes at the end;
  // there they say "unknown", as streamed WAV files do.
  if (!headerWritten_) {
    file_.Write(file_.CanRewrite() ? Header(36, 0) : Header(kUnknownSize, kUnknownSize));
    headerWritten_ = true;
  }
  std::string bytes;
  bytes.reserve(buffer_.size() * 2);
  for (std::int16_t sample : buffer_) PutLe(bytes, static_cast<std::uint16_t>(sample), 2);
  file_.Write(bytes);
  buffer_.clear();
}

void SoundRecorder::Finish(std::uint64_t endMicroseconds) {
  if (!failure_) {
    try {
      RenderUpTo(SampleAt(endMicroseconds));
      Flush();
      if (file_.CanRewrite()) {
        const auto dataBytes = static_cast<std::uint32_t>(next_ * 2);
        file_.Rewrite(4, Le32(36 + dataBytes));
        file_.Rewrite(40, Le32(dataBytes));
      }
      file_.Commit();
    } catch (const std::exception& error) {
      failure_ = error.what();
    }
  }
  if (failure_) throw std::runtime_error(*failure_);
}

}  // namespace host
