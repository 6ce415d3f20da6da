#include "platform/speaker.h"

namespace platform {

void Speaker::Set(std::uint64_t now, std::uint32_t hertz) {
  if (hertz == hertz_) return;
  hertz_ = hertz;
  events_.push_back({now, hertz});
  if (listener_) listener_(events_.back());
}

}  // namespace platform
