#pragma once
// A sound device playing the emulated speaker's tones. The desktop module
// makes one; the terminal asks for one only when a tone plays, so runs that
// never beep load no sound library.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace host {

class ToneOutput {
 public:
  virtual ~ToneOutput() = default;
  virtual bool HasDevice() const = 0;
  // Why there is no device; empty when there is one.
  virtual const std::string& Failure() const = 0;
  virtual void SetHertz(std::uint32_t hertz) = 0;
  // Stops the device once a tone has faded, so silence costs no time.
  virtual void Idle() = 0;
};

// Makes a sound device; may return none (no module to make one with).
using ToneOutputMaker = std::function<std::unique_ptr<ToneOutput>()>;

}  // namespace host
