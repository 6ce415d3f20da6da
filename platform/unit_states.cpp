#include "platform/unit_states.h"

#include <atomic>

namespace platform {

std::size_t UnitStates::NextId() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

}  // namespace platform
