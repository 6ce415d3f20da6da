#pragma once
// The PC speaker: a tone of N Hz or silence. Every change is kept with its
// virtual time, so a run's sound can be written out afterwards.

#include <cstdint>
#include <vector>

namespace platform {

struct SpeakerEvent {
  std::uint64_t microseconds = 0;
  std::uint32_t hertz = 0;  // 0 = silence
};

class Speaker {
 public:
  void Set(std::uint64_t now, std::uint32_t hertz);
  std::uint32_t Hertz() const { return hertz_; }
  const std::vector<SpeakerEvent>& Events() const { return events_; }

 private:
  std::uint32_t hertz_ = 0;
  std::vector<SpeakerEvent> events_;
};

}  // namespace platform
