#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "run_support.h"

namespace {

class AlertRunTest : public e2e::RunTest {};

struct Tone {
  double startMs, lengthMs, hertz;
};

// Splits a 16-bit mono WAV into runs of sound and measures each run's
// frequency from its sign changes.
std::vector<Tone> Tones(const std::string& wav) {
  const std::size_t rate =
      static_cast<std::uint8_t>(wav[24]) | (static_cast<std::uint8_t>(wav[25]) << 8);
  std::vector<std::int16_t> samples;
  for (std::size_t i = 44; i + 1 < wav.size(); i += 2) {
    samples.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(wav[i]) |
                                                (static_cast<std::uint8_t>(wav[i + 1]) << 8)));
  }
  std::vector<Tone> tones;
  std::size_t i = 0;
  while (i < samples.size()) {
    if (samples[i] == 0) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    int changes = 0;
    while (i < samples.size() && samples[i] != 0) {
      if (i > start && (samples[i] > 0) != (samples[i - 1] > 0)) ++changes;
      ++i;
    }
    const double seconds = static_cast<double>(i - start) / static_cast<double>(rate);
    tones.push_back({1000.0 * static_cast<double>(start) / static_cast<double>(rate),
                     1000 * seconds, changes / 2.0 / seconds});
  }
  return tones;
}

TEST_F(AlertRunTest, MissingPictureShowsTheAlertAndRestoresTheScreen) {
  ASSERT_EQ(Run({"--keys={at:400}{dump:a.bin}{text:a.txt}x{dump:end.bin}", "--sound=s.wav",
                 "missing.put"}),
            0)
      << Read("stderr.txt");
  const std::string alert = Read("a.bin");
  ASSERT_EQ(alert.size(), 4000u);
  EXPECT_NE(Read("a.txt").find("│ Нет файла картинки  │"), std::string::npos) << Read("a.txt");
  EXPECT_EQ(static_cast<std::uint8_t>(alert[(19 - 1) * 160 + 19 * 2]), 0xDA);
  EXPECT_EQ(static_cast<std::uint8_t>(alert[(19 - 1) * 160 + 19 * 2 + 1]), 0xCF);
  EXPECT_EQ(static_cast<std::uint8_t>(alert[(20 - 1) * 160 + 21 * 2 + 1]), 0x4F);
  const std::string end = Read("end.bin");
  EXPECT_EQ(static_cast<std::uint8_t>(end[(19 - 1) * 160 + 19 * 2]), ' ');

  const std::vector<Tone> tones = Tones(Read("s.wav"));
  const double falling[] = {892, 884, 876, 868, 860, 852, 844, 836};
  ASSERT_EQ(tones.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(tones[i].hertz, falling[i], 6) << i;
    EXPECT_NEAR(tones[i].lengthMs, 100, 1) << i;
    if (i > 0) {
      EXPECT_NEAR(tones[i].startMs - tones[i - 1].startMs, 150, 1) << i;
    }
  }
}

}  // namespace
