#include "input/key_source.h"

#include <gtest/gtest.h>

#include "input/mouse_keys.h"
#include "input_fixture.h"

namespace input_test {
namespace {

using input::GetKey;
using input::KeyWaiting;

class KeySourceTest : public InputTest {};

TEST_F(KeySourceTest, StartsLiveWithTheMouseHiddenAndCentred) {
  const input::DefState& state = input::InputState();
  EXPECT_EQ(state.DemoMode, input::kLiveMode);
  EXPECT_EQ(state.PlaybackDelay, 350);
  EXPECT_TRUE(state.MousePresent);
  EXPECT_FALSE(machine.mouse.Visible());
  EXPECT_EQ(machine.mouse.X(), 319);
  EXPECT_EQ(machine.mouse.Y(), 99);
}

TEST_F(KeySourceTest, ButtonGivesItsKeyAtThePollThatSeesItReleased) {
  machine.mouse.SetButton(0, true);
  EXPECT_FALSE(KeyWaiting());
  machine.mouse.SetButton(0, false);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(GetKey(), 13);
  EXPECT_FALSE(KeyWaiting());

  // A click that falls wholly between two polls is never seen.
  machine.mouse.SetButton(0, true);
  machine.mouse.SetButton(0, false);
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(KeySourceTest, BothButtonsReleasedTogetherGiveEnterThenIns) {
  machine.mouse.SetButton(0, true);
  machine.mouse.SetButton(1, true);
  EXPECT_FALSE(KeyWaiting());
  machine.mouse.SetButton(0, false);
  machine.mouse.SetButton(1, false);
  EXPECT_EQ(GetKey(), 13);
  EXPECT_EQ(GetKey(), 0);
  // The scan code waits in its slot: no poll until it is taken.
  const int callsBefore = mouseCalls;
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(GetKey(), 82);
  EXPECT_EQ(mouseCalls, callsBefore);
}

TEST_F(KeySourceTest, PointerOutsideTheDeadZoneGivesAnArrowAndIsCentred) {
  struct Case {
    int x, y;
    std::uint8_t scan;  // 0: no key
  };
  const Case cases[] = {
      {300, 99, 0},
      {299, 99, 75},
      {340, 99, 0},
      {341, 99, 77},
      {319, 90, 0},
      {319, 89, 72},
      {319, 110, 0},
      {319, 111, 80},
      {100, 20, 72},
      {600, 180, 80},  // vertical wins, horizontal is
                       // lost
      {0, 99, 75},
      {639, 199, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pointer at " << c.x << "," << c.y);
    input::InitDef();
    MoveMouseTo(c.x, c.y);
    if (c.scan == 0) {
      EXPECT_FALSE(KeyWaiting());
      EXPECT_EQ(machine.mouse.X(), c.x);
      EXPECT_EQ(machine.mouse.Y(), c.y);
    } else {
      EXPECT_EQ(GetKey(), 0);
      EXPECT_EQ(GetKey(), c.scan);
      EXPECT_FALSE(KeyWaiting());
      EXPECT_EQ(machine.mouse.X(), 319);
      EXPECT_EQ(machine.mouse.Y(), 99);
    }
  }
}

TEST_F(KeySourceTest, MapEntryWithSecondByteZeroIsOneByte) {
  struct Case {
    std::uint8_t first;
    int x, y;
  };
  // Up over left at once: the one-byte key replaces the extended one whole,
  // leaving no stray scan code behind it.
  const Case cases[] = {{0, 319, 20}, {27, 319, 20}, {27, 100, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.first} << " at " << c.x << "," << c.y);
    input::InitDef();
    input::SetMoveUpKey(c.first, 0);
    MoveMouseTo(c.x, c.y);
    EXPECT_EQ(GetKey(), c.first);
    EXPECT_FALSE(KeyWaiting());
  }
}

TEST_F(KeySourceTest, MouseKeyQueuedByAPollGoesAheadOfAWaitingKeyboardKey) {
  TypeAhead({kKeyX});
  machine.mouse.SetButton(1, true);
  EXPECT_TRUE(KeyWaiting());
  machine.mouse.SetButton(1, false);
  EXPECT_EQ(GetKey(), 0);
  EXPECT_EQ(GetKey(), 82);
  EXPECT_EQ(GetKey(), 'x');
}

TEST_F(KeySourceTest, MouseMoveBetweenTheHalvesOfAKeyboardExtendedKeyComesFirst) {
  TypeAhead({kLeft});
  EXPECT_EQ(GetKey(), 0);
  EXPECT_TRUE(KeyWaiting());
  MoveMouseTo(319, 20);
  EXPECT_EQ(GetKey(), 0);
  EXPECT_EQ(GetKey(), 72);
  EXPECT_EQ(GetKey(), 75);
}

TEST_F(KeySourceTest, WithoutAMouseOnlyTheKeyboardIsReadAndTheDriverIsLeftAlone) {
  machine.vectors[0x33] = AbsentMouse;
  mouseCalls = 0;
  input::InitDef();
  EXPECT_FALSE(input::InputState().MousePresent);
  EXPECT_EQ(mouseCalls, 1);

  TypeAhead({kKeyA, kLeft});
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(GetKey(), 0);
  EXPECT_EQ(GetKey(), 75);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(mouseCalls, 1);
}

TEST_F(KeySourceTest, UninstalledDriverMeansNoMouse) {
  machine.mouse.SetInstalled(false);
  input::InitDef();
  EXPECT_FALSE(input::InputState().MousePresent);
  MoveMouseTo(0, 0);
  TypeAhead({kKeyZ});
  EXPECT_EQ(GetKey(), 'z');
}

}  // namespace
}  // namespace input_test
