#include "host/desktop/tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRate = 48000;

std::vector<std::int16_t> Play(host::ToneGenerator& tone, std::uint32_t hertz, int samples) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(samples));
  tone.Fill(out, hertz);
  return out;
}

int LargestStep(const std::vector<std::int16_t>& samples) {
  int largest = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
  }
  return largest;
}

TEST(WindowToneTest, TheWaveHasThePitchAsked) {
  host::ToneGenerator tone(kRate);
  const auto samples = Play(tone, 1000, kRate);
  int crossings = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  }
  EXPECT_NEAR(crossings, 2000, 2);
}

TEST(WindowToneTest, StartsChangesAndStopsWithoutClicks) {
  // The steepest edges the two pitches have when they play on and on.
  int edge = 0;
  for (const std::uint32_t hertz : {2300u, 1750u}) {
    host::ToneGenerator steady(kRate);
    edge = std::max(edge, LargestStep(Play(steady, hertz, kRate / 10)));
  }

  host::ToneGenerator tone(kRate);
  std::vector<std::int16_t> run;
  for (const auto& [hertz, samples] :
       {std::pair{0u, 50}, {2300u, 131}, {1750u, 77}, {2300u, 90}, {0u, 200}}) {
    const auto part = Play(tone, hertz, samples);
    run.insert(run.end(), part.begin(), part.end());
  }
  // No jump beyond the wave's own edges, a fade rather than a step at the start...
  EXPECT_LE(LargestStep(run), edge);
  EXPECT_LT(std::abs(run[50]), host::ToneGenerator::kAmplitude / 20);
  // ... and a fade rather than a cut at the end.
  const auto stop = run.begin() + 50 + 131 + 77 + 90;
  int loudest = 0;
  for (auto sample = stop; sample != stop + 20; ++sample)
    loudest = std::max(loudest, std::abs(*sample));
  EXPECT_GT(loudest, host::ToneGenerator::kAmplitude / 2);
  EXPECT_EQ(run.back(), 0);
  EXPECT_TRUE(tone.Silent());
}

TEST(WindowToneTest, PitchesBeyondTheSamplesAreSilent) {
  host::ToneGenerator tone(kRate);
  const auto samples = Play(tone, kRate, 500);
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; }));
}

}  // namespace
