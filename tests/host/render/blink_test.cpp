#include "host/render/blink.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"

namespace {

using host::BlinkingParts;
using host::MicrosecondsToNextTurn;

class BlinkTest : public MachineTest {
 protected:
  BlinkingParts Parts() const { return host::VisibleBlinkingParts(machine.video); }
};

TEST_F(BlinkTest, OnlyAShownCursorAndBlinkingCellsCount) {
  machine.video.SetCursor(0, 25);  // below the screen, where the program parks it
  EXPECT_FALSE(Parts().cursor);
  machine.video.SetCursor(79, 24);
  EXPECT_TRUE(Parts().cursor);
  machine.video.SetCursorShape(0x20, 0);
  EXPECT_FALSE(Parts().cursor);

  EXPECT_FALSE(Parts().characters);
  machine.WriteTextCell(40, 12, 0x8F41);
  EXPECT_TRUE(Parts().characters);
  machine.video.SetBlinkEnabled(false);  // bit 7 is a bright background then
  EXPECT_FALSE(Parts().characters);
}

TEST_F(BlinkTest, TheNextTurnIsFoundToTheMillisecond) {
  // The cursor goes off at frame 8 of 70 per second: 114.29 ms.
  EXPECT_EQ(MicrosecondsToNextTurn(100'000, {false, true}, 50'000), 15'000u);
  EXPECT_EQ(MicrosecondsToNextTurn(0, {false, true}, 50'000), 50'000u);
  EXPECT_EQ(MicrosecondsToNextTurn(100'000, {false, false}, 50'000), 50'000u);
  // Characters go off at frame 16: 228.57 ms.
  EXPECT_EQ(MicrosecondsToNextTurn(200'000, {true, false}, 50'000), 29'000u);
}

}  // namespace
