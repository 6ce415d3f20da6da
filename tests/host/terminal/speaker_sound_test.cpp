#include "host/terminal/speaker_sound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using host::SoundPlace;
using host::SpeakerSound;

// A sound device that keeps what it was told.
class FakeOutput final : public host::ToneOutput {
 public:
  FakeOutput(bool device, std::vector<std::uint32_t>* played)
      : device_(device), played_(played), failure_(device ? "" : "no card") {}
  bool HasDevice() const override { return device_; }
  const std::string& Failure() const override { return failure_; }
  void SetHertz(std::uint32_t hertz) override { played_->push_back(hertz); }
  void Idle() override {}

 private:
  bool device_;
  std::vector<std::uint32_t>* played_;
  std::string failure_;
};

struct Change {
  std::uint32_t hertz;
  std::uint64_t milliseconds;
};

// The alert's falling run: eight tones of 100 ms, 50 ms apart.
std::vector<Change> Alert(std::uint64_t start) {
  std::vector<Change> changes;
  for (int i = 1; i <= 8; ++i) {
    const std::uint64_t at = start + static_cast<std::uint64_t>(i - 1) * 150;
    changes.push_back({static_cast<std::uint32_t>(900 - 8 * i), at});
    changes.push_back({0, at + 100});
  }
  return changes;
}

int Bells(SpeakerSound& sound, const std::vector<Change>& changes) {
  int bells = 0;
  for (const Change& change : changes) {
    bells += sound.Changed(change.hertz, change.milliseconds * 1000) == "\a" ? 1 : 0;
  }
  return bells;
}

TEST(SpeakerSoundTest, WithoutADeviceEachRunOfTonesRingsTheBellOnce) {
  const struct {
    const char* name;
    SoundPlace place;
  } places[] = {
      {"a box without sound", {false, false}},
      {"a remote login", {true, true}},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    std::vector<std::uint32_t> played;
    int asked = 0;
    SpeakerSound sound(place.place, [&] {
      ++asked;
      return std::make_unique<FakeOutput>(true, &played);
    });
    EXPECT_EQ(Bells(sound, Alert(0)), 1);
    // The console's bell well after it, and again at once: one more sound.
    EXPECT_EQ(Bells(sound, {{896, 3000}, {0, 3250}, {896, 3300}, {0, 3550}}), 1);
    EXPECT_EQ(asked, 0) << "the machine's device is not the user's here";
    EXPECT_TRUE(sound.Failure().empty());
  }
}

TEST(SpeakerSoundTest, ADeviceThereIsOpenedAtTheFirstToneAndPlaysEveryChange) {
  std::vector<std::uint32_t> played;
  int asked = 0;
  SpeakerSound sound({false, true}, [&] {
    ++asked;
    return std::make_unique<FakeOutput>(true, &played);
  });
  EXPECT_EQ(Bells(sound, {{0, 0}}), 0);
  EXPECT_EQ(asked, 0) << "no tone yet, no device";
  EXPECT_EQ(Bells(sound, Alert(10)), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(played.size(), 16u);
  EXPECT_EQ(played.front(), 892u);
  EXPECT_EQ(played.back(), 0u);
}

TEST(SpeakerSoundTest, ADeviceThatFailsIsSaidOnceAndTheBellRingsInstead) {
  std::vector<std::uint32_t> played;
  SpeakerSound sound({false, true}, [&] { return std::make_unique<FakeOutput>(false, &played); });
  EXPECT_EQ(Bells(sound, Alert(0)), 1);
  EXPECT_EQ(sound.Failure(), "no sound (no card); the terminal's bell rings instead");
  EXPECT_TRUE(played.empty());
}

}  // namespace
