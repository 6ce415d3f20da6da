#include "host/script/player.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

class ScriptPlayerTest : public MachineTest {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("pt-player-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  host::ScriptPlayer Player(const std::string& script) {
    return host::ScriptPlayer(host::ParseKeyScript(script));
  }
  std::string Text(const char* name) const { return "{text:" + (dir / name).string() + "}"; }
  // Captures are written behind the run: waited for before looking.
  bool Written(host::ScriptPlayer& player, const char* name) const {
    player.WaitForCaptures();
    return fs::exists(dir / name);
  }
  std::string Keys() {
    std::string keys;
    while (auto key = machine.keyboard.Pop()) keys += static_cast<char>(key->ascii);
    return keys;
  }

  fs::path dir;
};

// A frontend whose waits ask the player for input again, as a real frontend
// does when the program's delay lets it look at its events.
class ReenteringFrontend : public platform::Frontend {
 public:
  void Elapse(platform::Machine& machine, std::uint64_t microseconds) override {
    Frontend::Elapse(machine, microseconds);
    if (player != nullptr) player->InputRequested(machine, false);
  }
  host::ScriptPlayer* player = nullptr;
};

TEST_F(ScriptPlayerTest, AskedAgainWhileBusyItGivesNothingMore) {
  host::ScriptPlayer player = Player("{wait:100}ab");
  ReenteringFrontend frontend;
  frontend.player = &player;
  machine.SetFrontend(&frontend);
  player.InputRequested(machine, false);
  machine.SetFrontend(nullptr);
  EXPECT_EQ(Keys(), "a");  // one key for one request, however the wait went
  EXPECT_EQ(machine.clock.Milliseconds(), 100u);
  EXPECT_TRUE(player.HasInputAhead());
}

TEST_F(ScriptPlayerTest, ActionsAfterTheLastInputWaitForTheProgramsEnd) {
  host::ScriptPlayer player = Player(Text("a.txt") + "x" + Text("b.txt") + "{wait:5000}");
  player.InputRequested(machine, false);
  EXPECT_EQ(Keys(), "x");
  EXPECT_TRUE(Written(player, "a.txt"));
  EXPECT_FALSE(player.HasInputAhead());
  player.InputRequested(machine, true);  // the program asks on: nothing is left for it
  EXPECT_FALSE(Written(player, "b.txt"));
  player.ProgramEnded(machine);
  EXPECT_TRUE(Written(player, "b.txt"));
  EXPECT_EQ(machine.clock.Milliseconds(), 0u);  // no time passes after the end
}

TEST_F(ScriptPlayerTest, KeysLeftAtTheEndAreDroppedAndTheActionsStillRun) {
  host::ScriptPlayer player = Player("x" + Text("a.txt") + "y" + Text("b.txt"));
  player.InputRequested(machine, false);
  EXPECT_EQ(Keys(), "x");
  player.ProgramEnded(machine);
  EXPECT_EQ(Keys(), "");
  EXPECT_TRUE(Written(player, "a.txt"));
  EXPECT_TRUE(Written(player, "b.txt"));
}

TEST_F(ScriptPlayerTest, AHoldRunsItsActionsWhenTheClockGetsThere) {
  host::ScriptPlayer player = Player("{at:500}" + Text("a.txt") + "x");
  player.InputRequested(machine, false);
  EXPECT_EQ(player.HeldUntilMicroseconds(), std::optional<std::uint64_t>(500'000));
  EXPECT_EQ(Keys(), "");
  machine.clock.AdvanceTo(499'999);
  player.TimePassed(machine);
  EXPECT_FALSE(Written(player, "a.txt"));
  machine.clock.AdvanceTo(500'000);
  player.TimePassed(machine);
  EXPECT_TRUE(Written(player, "a.txt"));
  EXPECT_EQ(Keys(), "");  // the key still waits for the program to ask
  player.InputRequested(machine, false);
  EXPECT_EQ(Keys(), "x");
}

TEST_F(ScriptPlayerTest, ACaptureThatCannotBeWrittenIsCountedAndTheRunGoesOn) {
  host::ScriptStatus status;
  host::ScriptPlayer player(
      host::ParseKeyScript("{text:" + (dir / "no/a.txt").string() + "}x" + Text("b.txt")), 9,
      &status);
  player.InputRequested(machine, false);
  EXPECT_EQ(Keys(), "x");
  player.ProgramEnded(machine);
  EXPECT_EQ(status.failedActions, 1);
  EXPECT_TRUE(fs::exists(dir / "b.txt"));
}

TEST_F(ScriptPlayerTest, AnIdleProgramJumpsTheClockToTheHold) {
  host::ScriptPlayer player = Player("{at:500}x");
  player.InputRequested(machine, true);
  EXPECT_EQ(machine.clock.Microseconds(), 500'000u);
  EXPECT_EQ(Keys(), "x");
}

}  // namespace
