#pragma once
// What the emulated speaker plays, as a WAV file on the virtual clock: a
// square wave at each tone's frequency for its duration, silence between.
// The samples go to the file as the run goes, so a long run takes no memory.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/output_file.h"
#include "platform/speaker.h"

namespace host {

inline constexpr std::uint32_t kWavSampleRate = 22050;
// The RIFF sizes are 32 bits: 36 bytes of header and the samples must fit.
inline constexpr std::uint64_t kWavMaxSamples = (0xFFFFFFFFull - 36) / 2;

class SoundRecorder {
 public:
  // Throws files::WriteError when the file cannot be written. `waiting` says
  // that a FIFO waits for its reader (files::OutputFile).
  explicit SoundRecorder(const std::string& path, const std::function<void()>& waiting = {});

  // The speaker changed. A failure is kept for Finish: the run goes on, and
  // the screen may belong to a frontend until then.
  void SpeakerChanged(const platform::SpeakerEvent& event);
  // The run ended at this virtual time: the last samples, the sizes in the
  // header, the file in place. Throws std::runtime_error naming the file.
  void Finish(std::uint64_t endMicroseconds);

 private:
  void RenderUpTo(std::uint64_t sample);
  void Flush();

  files::OutputFile file_;
  std::optional<std::string> failure_;
  bool headerWritten_ = false;
  std::uint32_t hertz_ = 0;
  std::uint64_t toneStart_ = 0;  // the sample where the current tone began
  std::uint64_t next_ = 0;       // the next sample to render
  std::vector<std::int16_t> buffer_;
};

}  // namespace host
