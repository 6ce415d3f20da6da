#pragma once
// A limit on the processor time an image may take to decode: a file made to
// be slow (thousands of scans, endless chunks) that passes every check on
// its structure is still refused, in seconds, with one line saying why.

#include <string>

namespace put_convert {

// While one lives, the process ends with exit code 1 and `line` on stderr
// once it has used `seconds` of processor time (all its threads together)
// since the guard was made. At most one at a time.
class DecodeDeadline {
 public:
  DecodeDeadline(double seconds, std::string line);
  ~DecodeDeadline();
  DecodeDeadline(const DecodeDeadline&) = delete;
  DecodeDeadline& operator=(const DecodeDeadline&) = delete;

 private:
  bool armed_ = false;
};

// The processor time any image gets: a 8000x5000 interlaced PNG, the
// costliest image the limits let in, takes about a second.
inline constexpr double kDecodeSeconds = 5.0;

}  // namespace put_convert
