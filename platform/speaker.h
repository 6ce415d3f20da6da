#pragma once
// The PC speaker: a tone of N Hz or silence. Every change is kept with its
// virtual time, and handed to a listener as it happens, so a run's sound can
// be written out as it goes.

#include <cstdint>
#include <functional>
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
  // Called with each change; an empty function removes the listener.
  void SetListener(std::function<void(const SpeakerEvent&)> listener) {
    listener_ = std::move(listener);
  }

 private:
  std::function<void(const SpeakerEvent&)> listener_;
  std::uint32_t hertz_ = 0;
  std::vector<SpeakerEvent> events_;
};

}  // namespace platform
