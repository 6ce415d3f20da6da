#include "host/desktop/tone.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr double kFadeSeconds = 0.002;

// Softens a step of the wave over one sample on each side (polyBLEP), so
// high tones do not fold back as audible whistles.
double StepCorrection(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

ToneGenerator::ToneGenerator(int sampleRate)
    : sampleRate_(sampleRate), fadeStep_(1.0 / (kFadeSeconds * sampleRate)) {}

double ToneGenerator::NextSample(std::uint32_t hertz) {
  // Pitches beyond what the samples can carry are not heard anyway.
  const bool sounding = hertz != 0 && hertz < sampleRate_ / 2;
  if (sounding) lastHertz_ = hertz;
  level_ = sounding ? std::min(1.0, level_ + fadeStep_) : std::max(0.0, level_ - fadeStep_);
  if (level_ <= 0.0) return 0.0;
  const double dt = lastHertz_ / sampleRate_;
  double value = phase_ < 0.5 ? 1.0 : -1.0;
  value += StepCorrection(phase_, dt);
  value -= StepCorrection(std::fmod(phase_ + 0.5, 1.0), dt);
  phase_ += dt;
  if (phase_ >= 1.0) phase_ -= 1.0;
  return value * level_;
}

void ToneGenerator::Fill(std::span<std::int16_t> samples, std::uint32_t hertz) {
  for (auto& sample : samples) {
    sample = static_cast<std::int16_t>(std::lround(NextSample(hertz) * kAmplitude));
  }
}

}  // namespace host
