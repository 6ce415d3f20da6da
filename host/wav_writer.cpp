#include "host/wav_writer.h"

#include <fstream>
#include <stdexcept>

namespace host {

namespace {

constexpr std::int16_t kAmplitude = 8000;

void PutLe(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<std::int16_t> SpeakerSamples(const std::vector<platform::SpeakerEvent>& events,
                                         std::uint64_t endMicroseconds) {
  const std::size_t total = endMicroseconds * kWavSampleRate / 1'000'000;
  std::vector<std::int16_t> samples(total, 0);
  for (std::size_t e = 0; e < events.size(); ++e) {
    if (events[e].hertz == 0) continue;
    const std::uint64_t stop = e + 1 < events.size() ? events[e + 1].microseconds : endMicroseconds;
    const std::size_t first = events[e].microseconds * kWavSampleRate / 1'000'000;
    const std::size_t last = std::min<std::size_t>(stop * kWavSampleRate / 1'000'000, total);
    // The phase starts with each tone, as the timer restarts with a new divisor.
    for (std::size_t i = first; i < last; ++i) {
      const std::uint64_t halfPeriods = (i - first) * 2ull * events[e].hertz / kWavSampleRate;
      samples[i] = (halfPeriods % 2 == 0) ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
    }
  }
  return samples;
}

void WriteWav(const std::string& path, const std::vector<std::int16_t>& samples) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  PutLe(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, kWavSampleRate, 4);
  PutLe(out, kWavSampleRate * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out.write("data", 4);
  PutLe(out, dataBytes, 4);
  for (std::int16_t sample : samples) PutLe(out, static_cast<std::uint16_t>(sample), 2);
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace host
