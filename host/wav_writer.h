#pragma once
// What the emulated speaker played, as a WAV file on the virtual clock: a
// square wave at each tone's frequency for its duration, silence between.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/speaker.h"

namespace host {

inline constexpr std::uint32_t kWavSampleRate = 22050;

// 16-bit mono samples from time 0 to endMicroseconds.
std::vector<std::int16_t> SpeakerSamples(const std::vector<platform::SpeakerEvent>& events,
                                         std::uint64_t endMicroseconds);
// Throws std::runtime_error when the file cannot be written.
void WriteWav(const std::string& path, const std::vector<std::int16_t>& samples);

}  // namespace host
