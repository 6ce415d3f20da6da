#include "platform/object_stream.h"

#include <cstring>

namespace platform {

void Stream::Error(int status, int info) {
  if (Failed()) return;
  status_ = status;
  info_ = info;
}

void Stream::Reset() {
  status_ = stream_status::kOk;
  info_ = 0;
}

bool Stream::RefuseRead(void* buffer, std::uint16_t n) const {
  if (!Failed()) return false;
  if (n != 0) std::memset(buffer, 0, n);
  return true;
}

}  // namespace platform
