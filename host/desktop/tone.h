#pragma once
// The speaker's square wave as sound samples. A change of pitch goes on from
// the wave's current phase, and sound fades in and out over two milliseconds,
// so tones follow each other without clicks.

#include <cstdint>
#include <span>

namespace host {

class ToneGenerator {
 public:
  explicit ToneGenerator(int sampleRate);

  // Fills samples with the tone of this pitch; 0 Hz is silence.
  void Fill(std::span<std::int16_t> samples, std::uint32_t hertz);
  // Faded out completely: nothing more is heard until a tone starts.
  bool Silent() const { return level_ <= 0.0; }

  static constexpr double kAmplitude = 6000.0;

 private:
  double NextSample(std::uint32_t hertz);

  double sampleRate_;
  double fadeStep_;
  double phase_ = 0.0;           // 0 to 1: high in the first half of a period
  double level_ = 0.0;           // fade, 0 to 1
  std::uint32_t lastHertz_ = 0;  // the pitch that fades out
};

}  // namespace host
