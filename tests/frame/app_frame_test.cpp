#include "frame/app_frame.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/key_source.h"
#include "platform/cp866.h"
#include "support/machine_fixture.h"

namespace {

using platform::KeyStroke;

constexpr KeyStroke kEnter{0x1C, 13};
constexpr KeyStroke kBackspace{0x0E, 8};

std::vector<KeyStroke> Typed(const std::string& text) {
  std::vector<KeyStroke> keys;
  for (char c : text) keys.push_back({0, static_cast<std::uint8_t>(c)});
  return keys;
}

// Types one key each time the program finds none waiting.
class Typist : public platform::Frontend {
 public:
  void InputRequested(platform::Machine& machine, platform::InputRequest request) override {
    if (keys.empty()) {
      Frontend::InputRequested(machine, request);
      return;
    }
    machine.keyboard.Push(keys.front());
    keys.erase(keys.begin());
  }
  void SpeakerChanged(platform::Machine& machine) override {
    if (machine.speaker.Hertz() == 892) alertScreens.push_back(machine.video.Screen());
  }
  std::vector<KeyStroke> keys;
  std::vector<std::array<std::uint8_t, 4000>> alertScreens;
};

frame::PackedDate dateDuringRun = 0;

class AppFrameTest : public MachineTest {
 protected:
  void SetUp() override {
    machine.SetFrontend(&typist);
    ASSERT_TRUE(machine.dos.SetDate(2026, 12, 12));
    startDir = std::filesystem::current_path();
  }
  void TearDown() override {
    std::filesystem::current_path(startDir);
    machine.SetFrontend(nullptr);
  }
  // Runs the frame's start-up with a date prompt, then body, then the program's end.
  int RunWithPrompt(void (*body)()) {
    return platform::RunProgram(machine, [body] {
      input::InitDef();
      frame::InitAppFrame();
      frame::AppFrame().FramePrompt = platform::Cp866Literal{"Рабочая дата"};
      frame::FrameStartup();
      dateDuringRun = frame::TodayDate();
      if (body != nullptr) body();
    });
  }
  Typist typist;
  std::filesystem::path startDir;
};

TEST_F(AppFrameTest, EnterAcceptsTodaysDate) {
  typist.keys = {kEnter};
  EXPECT_EQ(RunWithPrompt(nullptr), 0);
  EXPECT_EQ(dateDuringRun, 20261212);
  EXPECT_TRUE(typist.alertScreens.empty());
}

TEST_F(AppFrameTest, AnImpossibleDateGivesTheAlertAndAFreshField) {
  // The last two pass the text check but lie outside the years DOS keeps.
  for (const char* text : {"31/02/1993", "01/01/1900", "29/02/2100"}) {
    typist.alertScreens.clear();
    typist.keys = {kBackspace};
    for (const KeyStroke& k : Typed(text)) typist.keys.push_back(k);
    typist.keys.push_back(kEnter);
    typist.keys.push_back(kEnter);
    EXPECT_EQ(RunWithPrompt(nullptr), 0) << text;
    ASSERT_EQ(typist.alertScreens.size(), 1u) << text;
    const std::string alertRow(
        reinterpret_cast<const char*>(typist.alertScreens[0].data()) + 19 * 160, 160);
    std::string chars;
    for (int x = 0; x < 80; ++x) chars += alertRow[x * 2];
    EXPECT_NE(chars.find(std::string(platform::Cp866Literal{"Неверно задана дата"})),
              std::string::npos)
        << text;
    // The second Enter took the fresh field: today's date.
    EXPECT_EQ(dateDuringRun, 20261212) << text;
  }
}

TEST_F(AppFrameTest, TheDateEnteredHoldsOnlyForTheRun) {
  typist.keys = {kBackspace};
  for (const KeyStroke& k : Typed("05/07/1993")) typist.keys.push_back(k);
  typist.keys.push_back(kEnter);
  EXPECT_EQ(RunWithPrompt(nullptr), 0);
  EXPECT_EQ(dateDuringRun, 19930705);
  const platform::DosDate after = machine.dos.GetDate();
  EXPECT_EQ(after.year * 10000 + after.month * 100 + after.day, 20261212);
}

// The date prompt reads its keys through the key source, so Set records
// them and Demo types them again with nobody at the keyboard.
TEST_F(AppFrameTest, SetRecordsTheDateTypedAndDemoTypesItAgain) {
  const std::filesystem::path recording =
      std::filesystem::temp_directory_path() / ("pt-frame-" + std::to_string(::getpid()) + ".dem");
  machine.dos.Arguments() = {"/opt/tools/VIEW", "Set", recording.string()};
  typist.keys = {kBackspace};
  for (const KeyStroke& k : Typed("05/07/1993")) typist.keys.push_back(k);
  typist.keys.push_back(kEnter);
  ASSERT_EQ(RunWithPrompt(nullptr), 0);
  ASSERT_EQ(dateDuringRun, 19930705);
  ASSERT_GE(std::filesystem::file_size(recording), 12u);  // a record per key at least

  machine.dos.Arguments() = {"/opt/tools/VIEW", "Demo", recording.string()};
  ASSERT_TRUE(typist.keys.empty());
  dateDuringRun = 0;
  EXPECT_EQ(RunWithPrompt(nullptr), 0);
  EXPECT_EQ(dateDuringRun, 19930705);
  std::filesystem::remove(recording);
}

TEST_F(AppFrameTest, StartDirectoryComesBackAfterTheProgramMovedAway) {
  typist.keys = {kEnter};
  const std::string before = std::filesystem::current_path().string();
  EXPECT_EQ(RunWithPrompt([] { ::chdir("/"); }), 0);
  EXPECT_EQ(std::filesystem::current_path().string(), before);
  EXPECT_EQ(frame::AppFrame().StartDir, before);
}

TEST_F(AppFrameTest, ScreenComesBackScrolledUpWithTheCursorOnTheLastRow) {
  machine.console.WriteLn("before");
  const auto start = machine.video.Screen();
  typist.keys = {kEnter};
  EXPECT_EQ(RunWithPrompt(nullptr), 0);
  const auto end = machine.video.Screen();
  EXPECT_TRUE(std::equal(start.begin() + 160, start.end(), end.begin()));
  EXPECT_EQ(machine.video.CursorRow(), 24);
  EXPECT_EQ(machine.video.CursorColumn(), 0);
  EXPECT_EQ(machine.console.TextAttr(), 0x07);
}

TEST(AppFrameRulesTest, CentringAndDefaults) {
  EXPECT_EQ(frame::CentredColumn(71), 5);
  EXPECT_EQ(frame::CentredColumn(46), 17);
  EXPECT_EQ(frame::CentredColumn(18), 31);
  EXPECT_EQ(frame::CentredColumn(22), 29);
  EXPECT_EQ(frame::CentredColumn(79), 1);
  platform::Machine machine;
  const platform::CurrentMachineScope current(machine);
  frame::InitAppFrame();
  const frame::AppFrameState& frame = frame::AppFrame();
  EXPECT_EQ(frame.FrameFooter.Length(), 18u);
  EXPECT_EQ(frame.FrameHint.Length(), 71u);
  EXPECT_EQ(frame.FrameHint.At(30), 0x1A);  // the arrows are the PC symbols
  EXPECT_TRUE(frame.FrameTitle.Empty());
  EXPECT_TRUE(frame.FramePrompt.Empty());
  EXPECT_EQ(frame.FrameFillText, 14);
  EXPECT_EQ(frame.FrameFillBack, 1);
}

TEST_F(AppFrameTest, ProgramDirectoryFromArgumentZero) {
  struct Case {
    const char* path;
    const char* dir;
  };
  for (const Case c : {Case{"/opt/tools/VIEW", "/opt/tools"}, Case{"/VIEW", "/"}}) {
    machine.dos.Arguments() = {c.path};
    typist.keys = {kEnter};
    EXPECT_EQ(RunWithPrompt(nullptr), 0);
    EXPECT_EQ(frame::AppFrame().ExeDir, c.dir);
  }
}

}  // namespace
