/*
 * Tests key recording and playback for demonstrations. While recording, each answer of GetKey and
 * KeyWaiting is written as one byte in call order, KeyWaiting writing 0 or 1. Playback reads the
 * bytes back in the same order and paces each GetKey answer by emulated time. Read, write, open
 * and sync failures, as well as a Ctrl-C during playback, end the run with a report on screen,
 * which the tests read through Line and AttrAt. Each test works in its own temporary folder, and
 * Run wraps the body in RunProgram so that a report ending the run gives back an exit code.
 */
#include "input/demo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "input/key_source.h"
#include "input_fixture.h"
#include "platform/cp866.h"

namespace input_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using input::GetKey;
using input::KeyWaiting;

// The reports as they appear on screen, held in CP866 so that they compare byte for byte with
// screen rows.
constexpr platform::Cp866Literal kCreateError{"Ошибка создания демонстрационного файла"};
constexpr platform::Cp866Literal kOpenError{"Ошибка открытия демонстрационного файла"};
constexpr platform::Cp866Literal kWriteError{"Ошибка записи демонстрационного файла"};
constexpr platform::Cp866Literal kReadError{"Ошибка чтения демонстрационного файла"};
constexpr platform::Cp866Literal kInterrupted{"Прерывание демонстрационной версии"};
constexpr platform::Cp866Literal kSyncError{"Ошибка синхронизации #2, модуль DEF"};

std::string Text(std::string_view cp866) {
  return std::string(cp866);
}

Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The line editor's way of taking a key: GetKey, then KeyWaiting, and a
// second GetKey only when that says a byte is there.
Bytes EditorKeys(int count) {
  Bytes keys;
  for (int i = 0; i < count; ++i) {
    // An extended key answers 0 and then, with KeyWaiting true, its scan code, so it takes two
    // bytes.
    keys.push_back(GetKey());
    if (KeyWaiting()) keys.push_back(GetKey());
  }
  return keys;
}

// Points a standard stream of this process at a file for the guard's lifetime.
class StreamRedirect {
 public:
  StreamRedirect(int stream, const fs::path& path, int flags) : stream_(stream) {
    // Flushing before dup sends output already buffered to the old target rather than into the
    // file.
    std::fflush(stdout);
    saved_ = ::dup(stream);
    const int fd = ::open(path.c_str(), flags, 0666);
    ::dup2(fd, stream);
    ::close(fd);
  }
  ~StreamRedirect() { Restore(); }
  StreamRedirect(const StreamRedirect&) = delete;
  StreamRedirect& operator=(const StreamRedirect&) = delete;
  // Can be called early; resetting saved_ to -1 makes the destructor's second call do nothing.
  void Restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, stream_);
    ::close(saved_);
    saved_ = -1;
  }

 private:
  int stream_;
  int saved_ = -1;
};

class DemoTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // One folder per test, so that tests may run side by side.
    const int line = testing::UnitTest::GetInstance()->current_test_info()->line();
    // The name uses the process id and the test's line number. remove_all clears anything left by
    // an earlier run with the same name.
    dir = fs::temp_directory_path() /
          ("pt-input-" + std::to_string(::getpid()) + "-" + std::to_string(line));
    fs::remove_all(dir);
    fs::create_directories(dir);
    demo = dir / "KEYS.DEM";
  }
  void TearDown() override {
    InputTest::TearDown();
    fs::remove_all(dir);
  }

  int Run(const std::function<void()>& body) { return platform::RunProgram(machine, body); }
  std::string Line(int row) const {
    std::string chars = RowChars(row);
    // On an all-blank row find_last_not_of returns npos, and npos+1 wraps to 0, so the whole row
    // is erased and the result is an empty string.
    chars.erase(chars.find_last_not_of(' ') + 1);
    return chars;
  }
  // Emulated time from the machine's clock, so pacing is checked exactly and without sleeping.
  std::uint64_t Milliseconds() const { return machine.clock.Milliseconds(); }

  fs::path dir;
  fs::path demo;
};

TEST_F(DemoTest, RecordsEveryAnswerInCallOrderAndPlaysItBackAtItsPace) {
  // Each key is typed when the program asks and finds none, as a user would.
  frontend.Type({kKeyA, kLeft});
  input::StartRecording(demo.string());
  EXPECT_EQ(EditorKeys(2), (Bytes{'a', 0, 0x4B}));
  // 'a' from GetKey, 0 from KeyWaiting, 0 for the extended key's GetKey, 1 from KeyWaiting, then
  // 0x4B for Left's scan code.
  EXPECT_EQ(ReadAll(demo), (Bytes{0x61, 0x00, 0x00, 0x01, 0x4B}));

  input::InitDef();
  Bytes played;
  std::uint64_t playTime = 0;
  const int code = Run([&] {
    input::StartPlayback(demo.string());
    const std::uint64_t start = Milliseconds();
    played = EditorKeys(2);
    playTime = Milliseconds() - start;
    GetKey();  // one more than was recorded
  });
  EXPECT_EQ(played, (Bytes{'a', 0, 0x4B}));
  // Three GetKey answers at 350 ms each; the two KeyWaiting answers take no time.
  EXPECT_EQ(playTime, 3 * 350u);  // only the GetKey answers are paced
  EXPECT_EQ(code, 1);
  EXPECT_EQ(Line(1), "");
  // Reading past the recorded bytes ends the run with exit code 1 and the read report alone on row
  // 2, with blank rows above and below it.
  EXPECT_EQ(Line(2), Text(kReadError));
  EXPECT_EQ(Line(3), "");
  EXPECT_FALSE(input::InputState().DemoFile.IsOpen());
}

TEST_F(DemoTest, PlaybackWithNobodyAtTheKeyboardPacesEveryKeyAlike) {
  machine.SetFrontend(nullptr);  // a bare PC: only a wait for a key gets an answer
  WriteAll(demo, {'a', 'b', 'c', 'd'});
  input::StartPlayback(demo.string());
  for (char expected : {'a', 'b', 'c', 'd'}) {
    const std::uint64_t start = Milliseconds();
    EXPECT_EQ(GetKey(), expected);
    // Every record here is a GetKey answer, so each key takes the same 350 ms.
    EXPECT_EQ(Milliseconds() - start, 350u) << expected;
  }
  EXPECT_TRUE(machine.keyboard.Empty());
}

TEST_F(DemoTest, EmptyDemonstrationGivesTheReadReportAtTheFirstKey) {
  // The unary plus turns each captureless lambda into a function pointer, so either kind of call
  // can be the first read from the empty file.
  for (bool (*ask)() : {+[] { return GetKey() != 0; }, +[] { return KeyWaiting(); }}) {
    input::InitDef();
    WriteAll(demo, {});
    EXPECT_EQ(Run([&] {
                input::StartPlayback(demo.string());
                ask();
              }),
              1);
    EXPECT_EQ(Line(2), Text(kReadError));
  }
}

TEST_F(DemoTest, KeyWaitingRecordOtherThanZeroOrOneGivesTheSyncReport) {
  WriteAll(demo, {0x4B});
  machine.console.SetTextAttr(0x1E);
  const std::uint64_t start = Milliseconds();
  EXPECT_EQ(Run([&] {
              input::StartPlayback(demo.string());
              KeyWaiting();
            }),
            1);
  EXPECT_EQ(Line(1), "");
  EXPECT_EQ(Line(2), Text(kSyncError));
  // A KeyWaiting record must be 0 or 1. Any other byte is shown as its character and its decimal
  // value: 0x4B is K and 75.
  EXPECT_EQ(Line(3), "Ch = K  75");
  EXPECT_EQ(Line(4), "");
  EXPECT_EQ(AttrAt(1, 2), 0x0F);
  EXPECT_EQ(AttrAt(1, 10), 0x1E);  // cleared in the colours in force before
  // The bell sounded: 896 Hz for 250 ms.
  const auto& events = machine.speaker.Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].hertz, 896u);
  EXPECT_EQ(events[1].hertz, 0u);
  EXPECT_EQ(events[1].microseconds - events[0].microseconds, 250'000u);
  // The 250 ms bell is the only emulated time the report takes.
  EXPECT_EQ(Milliseconds() - start, 250u);
  EXPECT_FALSE(input::InputState().DemoFile.IsOpen());
}

TEST_F(DemoTest, SyncReportShowsAControlByteAsItsGlyphInPlace) {
  // Bell, backspace, line feed and carriage return: each is one cell of the line.
  for (int record : {0x07, 0x08, 0x0A, 0x0D}) {
    input::InitDef();
    WriteAll(demo, {static_cast<std::uint8_t>(record)});
    EXPECT_EQ(Run([&] {
                input::StartPlayback(demo.string());
                KeyWaiting();
              }),
              1);
    EXPECT_EQ(Line(2), Text(kSyncError)) << record;
    // The control byte is put into its cell as a glyph and not acted on, so there is no beep, no
    // backspace and no line break; row 4 staying empty proves that.
    EXPECT_EQ(Line(3),
              "Ch = " + std::string(1, static_cast<char>(record)) + "  " + std::to_string(record))
        << record;
    EXPECT_EQ(Line(4), "") << record;
  }
}

TEST_F(DemoTest, CtrlCStopsPlaybackAtTheNextGetKeyOnTheWholeScreen) {
  WriteAll(demo, {1, 'x'});
  machine.console.SetCrtWindow(20, 5, 60, 12);
  TypeAhead({kCtrlC});
  bool waiting = false;
  const int code = Run([&] {
    input::StartPlayback(demo.string());
    // The record 1 answers KeyWaiting from the file; the Ctrl-C still waits in the keyboard for
    // the GetKey.
    waiting = KeyWaiting();  // does not look at the keyboard
    GetKey();
  });
  EXPECT_TRUE(waiting);
  EXPECT_EQ(code, 255);
  EXPECT_EQ(Line(1), "");
  // Although a CRT window was set, the report appears on row 2 of the whole screen.
  EXPECT_EQ(Line(2), Text(kInterrupted));
  EXPECT_EQ(Line(3), "");
  EXPECT_EQ(AttrAt(1, 2), 0x0F);
  EXPECT_FALSE(input::InputState().DemoFile.IsOpen());
}

TEST_F(DemoTest, OtherTypedKeysAreThrownAwayAndPlaybackGoesOn) {
  struct Case {
    const char* what;
    std::vector<platform::KeyStroke> typed;
    std::uint8_t record;
  };
  // A keystroke with character 0 and scan code 3 is not taken for Ctrl-C. A recorded byte 3 is
  // just a key, because only a typed Ctrl-C stops playback.
  const Case cases[] = {
      {"extended key with scan code 3", {{3, 0}}, 'x'},
      {"extended key", {kLeft}, 'x'},
      {"ordinary key", {kKeyZ}, 'x'},
      {"nothing typed, Ctrl-C recorded", {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    input::InitDef();
    WriteAll(demo, {c.record});
    for (const platform::KeyStroke& key : c.typed) machine.keyboard.Push(key);
    std::uint8_t key = 0;
    EXPECT_EQ(Run([&] {
                input::StartPlayback(demo.string());
                key = GetKey();
              }),
              0);
    EXPECT_EQ(key, c.record);
    // The typed keys are consumed, so none are left for the program after playback.
    EXPECT_FALSE(machine.console.KeyPressed());
  }
}

TEST_F(DemoTest, DemonstrationFileThatCannotBeHadGivesItsReport) {
  WriteAll(dir / "READONLY.DEM", {'x'});
  fs::permissions(dir / "READONLY.DEM",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  struct Case {
    const char* what;
    void (*start)(std::string_view);
    fs::path name;
    std::string message;
  };
  const Case cases[] = {
      {"read-only", input::StartPlayback, dir / "READONLY.DEM", Text(kOpenError)},
      {"missing", input::StartPlayback, dir / "NONE.DEM", Text(kOpenError)},
      {"directory", input::StartRecording, dir, Text(kCreateError)},
      {"no such folder", input::StartRecording, dir / "NONE" / "KEYS.DEM", Text(kCreateError)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    input::InitDef();
    EXPECT_EQ(Run([&] { c.start(c.name.string()); }), 1);
    EXPECT_EQ(Line(1), "");
    EXPECT_EQ(Line(2), c.message);
    // A failed start leaves the input in live mode.
    EXPECT_EQ(input::InputState().DemoMode, input::kLiveMode);
  }
  EXPECT_EQ(ReadAll(dir / "READONLY.DEM"), Bytes{'x'});
}

TEST_F(DemoTest, FailedRecordWriteGivesTheWriteReport) {
  TypeAhead({kKeyA});
  // Standard output a pipe nobody reads: every write fails, as on a full
  // disk, without a real device.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  // With the read end closed, a write would raise SIGPIPE and kill the test process. Ignoring the
  // signal makes the write fail with an error instead, and the old handler is put back afterwards.
  const auto oldPipeAction = std::signal(SIGPIPE, SIG_IGN);
  std::fflush(stdout);
  const int savedStdout = ::dup(STDOUT_FILENO);
  ::dup2(ends[1], STDOUT_FILENO);
  ::close(ends[1]);
  const int code = Run([] {
    // An empty name records to standard output, which here is the broken pipe.
    input::StartRecording("");
    GetKey();
  });
  ::dup2(savedStdout, STDOUT_FILENO);
  ::close(savedStdout);
  std::signal(SIGPIPE, oldPipeAction);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(Line(1), "");
  EXPECT_EQ(Line(2), Text(kWriteError));
  EXPECT_EQ(Line(3), "");
}

TEST_F(DemoTest, EmptyNameRecordsToStandardOutputAndPlaysFromStandardInput) {
  const fs::path captured = dir / "CAPTURED.DEM";
  TypeAhead({kKeyZ});
  {
    // The redirect ends with this block, so the captured file is complete before it is read below.
    StreamRedirect out(STDOUT_FILENO, captured, O_WRONLY | O_CREAT | O_TRUNC);
    input::StartRecording("");
    GetKey();
    KeyWaiting();
  }
  // 'z' from GetKey and 0 from KeyWaiting.
  EXPECT_EQ(ReadAll(captured), (Bytes{'z', 0}));

  input::InitDef();
  StreamRedirect in(STDIN_FILENO, captured, O_RDONLY);
  input::StartPlayback("");
  const std::uint8_t key = GetKey();
  const bool waiting = KeyWaiting();
  in.Restore();
  EXPECT_EQ(key, 'z');
  EXPECT_FALSE(waiting);
}

TEST_F(DemoTest, WaitAnyKeyTakesOneFreshKeyFromTheKeyboardAndRecordsNothing) {
  input::StartRecording(demo.string());
  TypeAhead({kKeyA, kKeyX});      // typed before the wait: discarded
  frontend.Type({kLeft, kKeyZ});  // the key it waits for, then the next one
  const int callsBefore = mouseCalls;
  input::WaitAnyKey();
  // The wait does not poll the mouse, and it writes nothing to the recording.
  EXPECT_EQ(mouseCalls, callsBefore);
  EXPECT_TRUE(ReadAll(demo).empty());
  // Left's scan code went with it; the next key is the one typed after.
  EXPECT_EQ(GetKey(), 'z');
  EXPECT_EQ(ReadAll(demo), Bytes{'z'});
}

TEST_F(DemoTest, WaitAnyKeyInPlaybackPausesWithoutReadingKeysOrFile) {
  WriteAll(demo, {});
  TypeAhead({kKeyA});
  std::uint64_t paused = 0;
  const int code = Run([&] {
    input::StartPlayback(demo.string());
    const std::uint64_t start = Milliseconds();
    input::WaitAnyKey();
    paused = Milliseconds() - start;
  });
  EXPECT_EQ(code, 0);
  // The pause is five GetKey paces (5 * 350 ms). The file is not read, so the empty file gives no
  // read report, and the typed key is left in the keyboard.
  EXPECT_EQ(paused, 1750u);
  EXPECT_EQ(machine.keyboard.Pop(), kKeyA);
}

TEST_F(DemoTest, RecordingKilledMidRunKeepsEveryRecord) {
  // SIGKILL gives the child no chance to flush or close the file, so the check shows that each
  // record is written at once. _exit(3) is only reached if the kill fails.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::Machine own;
    platform::CurrentMachineScope ownScope(own);
    input::InitDef();
    input::StartRecording(demo.string());
    for (const platform::KeyStroke& key : {kKeyA, kLeft, kKeyZ}) own.keyboard.Push(key);
    GetKey();
    KeyWaiting();
    GetKey();
    GetKey();
    std::raise(SIGKILL);
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  // 'a', 1 because Left was waiting, 0 for Left's GetKey, then its scan code 0x4B; the Z is never
  // read.
  EXPECT_EQ(ReadAll(demo), (Bytes{'a', 1, 0, 0x4B}));
}

}  // namespace
}  // namespace input_test
