// The terminal frontend in a real terminal: tmux runs the program in a
// detached session of a fixed size, and the tests read the pane's text.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include "run_support.h"

namespace {

using namespace std::chrono_literals;

bool TmuxInstalled() {
  return std::system("tmux -V >/dev/null 2>&1") == 0;
}

// Counts the characters a picture cell can be drawn with.
int PictureSymbols(const std::string& utf8) {
  int count = 0;
  for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
    const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
    const bool blocks = b0 == 0xE2 && b1 == 0x96 && b2 >= 0x80 && b2 <= 0x9F && b2 != 0x91 &&
                        b2 != 0x92 && b2 != 0x93;  // not the shades of the frame fill
    const bool braille = b0 == 0xE2 && (b1 == 0xA0 || b1 == 0xA1 || b1 == 0xA2 || b1 == 0xA3);
    const bool sextants = b0 == 0xF0 && b1 == 0x9F && b2 == 0xAC;
    if (blocks || braille || sextants) ++count;
  }
  return count;
}

const char* const kTitle = "Тест модуля вывода картинки в текстовом режиме";

class TerminalFrontendTest : public e2e::RunTest {
 protected:
  void SetUp() override {
    if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    RunTest::SetUp();
    // The server's socket in the test's own folder, which goes with it.
    socket_ = (dir / "tmux.sock").string();
    std::filesystem::copy_file(Sample("TEST_FT.PUT"), dir / "TEST_FT.PUT");
  }
  void TearDown() override {
    if (!socket_.empty()) Tmux("kill-server");
    RunTest::TearDown();
  }

  int Tmux(const std::string& arguments) {
    return std::system(
        ("tmux -S " + Quote(socket_) + " " + arguments + " >/dev/null 2>&1").c_str());
  }

  // Runs the program in the pane; afterwards its status and the terminal's
  // settings are written to files, and the pane stays for reading.
  void Start(const std::string& options, int columns = 100, int rows = 30,
             const std::string& term = "screen") {
    const std::string script = "cd " + Quote(dir.string()) + " && ulimit -c 0\n" +
                               "sh -c 'echo $$ > pid; exec \"$@\"' sh " + launcher_ +
                               Quote(PT_BINARY) + " " + options + "\n" +
                               "echo $? > status.tmp && mv status.tmp status\n"
                               "stty -a > stty.txt\n"
                               "exec sleep 60\n";
    Write("run.sh", script);
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 TERM=" + term +
                                " sh " + Quote((dir / "run.sh").string());
    ASSERT_EQ(Tmux("-u new-session -d -x " + std::to_string(columns) + " -y " +
                   std::to_string(rows) + " " + Quote(command)),
              0);
  }

  // What a tmux command prints.
  std::string TmuxOutput(const std::string& arguments) {
    return e2e::CommandOutput("tmux -S " + Quote(socket_) + " " + arguments + " 2>/dev/null");
  }

  std::string Capture() { return TmuxOutput("capture-pane -p"); }

  bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (condition()) return true;
      std::this_thread::sleep_for(50ms);
    }
    return condition();
  }
  bool WaitForText(const std::string& text) {
    return WaitUntil([&] { return Capture().find(text) != std::string::npos; });
  }

  // Waits until the program has read every byte waiting at its terminal (tmux
  // may still be delivering when send-keys returns; the caller allows for it).
  bool WaitUntilInputRead() {
    std::string tty = TmuxOutput("display -p '#{pane_tty}'");
    while (!tty.empty() && tty.back() == '\n') tty.pop_back();
    const int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    const bool read = WaitUntil([fd] {
      int waiting = 0;
      return ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0;
    });
    ::close(fd);
    return read;
  }

  // After input that must not be taken for a key: once the program has read
  // it, a key would have closed the frame and ended the run well within a
  // second (the closing animation takes a quarter of one).
  void ExpectStillWaitingForAKey() {
    ASSERT_TRUE(WaitUntilInputRead());
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(std::filesystem::exists(dir / "status"));
    EXPECT_NE(Capture().find(kTitle), std::string::npos) << Capture();
  }

  // The exit status the program left, or -1 when it has not ended.
  int WaitForStatus() {
    WaitUntil([&] { return std::filesystem::exists(dir / "status"); });
    const std::string status = Read("status");
    return status.empty() ? -1 : std::stoi(status);
  }
  pid_t ProgramPid() {
    WaitUntil([&] { return !Read("pid").empty(); });
    return static_cast<pid_t>(std::stol(Read("pid")));
  }

  // Cooked mode and the main screen again; after an end the program saw, also
  // the lines it left on its screen.
  void ExpectTerminalGivenBack(bool endSeen = true) {
    WaitUntil([&] { return !Read("stty.txt").empty(); });
    std::istringstream settings(Read("stty.txt"));
    std::set<std::string> modes{std::istream_iterator<std::string>(settings), {}};
    for (const char* mode : {"icanon", "echo", "isig", "icrnl"}) {
      EXPECT_TRUE(modes.contains(mode)) << mode << " in " << Read("stty.txt");
    }
    const std::string screen = Capture();
    EXPECT_EQ(screen.find("Тест модуля"), std::string::npos) << screen;
    if (!endSeen) return;
    EXPECT_NE(screen.find("Вывод картинки в текстовом режиме TEST_FT.PUT"), std::string::npos)
        << screen;
  }

  std::string socket_;
  std::string launcher_;  // a command the program runs under, with a space after
};

TEST_F(TerminalFrontendTest, ShowsTheFramedPictureAndEndsOnEnter) {
  Start("");  // no display named: with no desktop, the terminal is chosen
  ASSERT_TRUE(WaitForText(kTitle)) << Capture();
  ASSERT_TRUE(WaitForText("→, ←, ↑, ↓")) << Capture();
  // The sailboat: rows 7 on, from column 7, drawn with block, sextant and braille symbols.
  ASSERT_TRUE(WaitUntil([&] { return PictureSymbols(Capture()) >= 40; })) << Capture();
  EXPECT_NE(Capture().find("╔═══"), std::string::npos);

  Tmux("send-keys Enter");
  EXPECT_EQ(WaitForStatus(), 0);
  ExpectTerminalGivenBack();
}

TEST_F(TerminalFrontendTest, SigtermEndsTheRunAsABreakAndGivesTheTerminalBack) {
  Start("--display=terminal");
  ASSERT_TRUE(WaitForText(kTitle)) << Capture();
  ASSERT_EQ(::kill(ProgramPid(), SIGTERM), 0);
  EXPECT_EQ(WaitForStatus(), 255);
  ExpectTerminalGivenBack();
}

// Said while the program had the screen, the line would go with the
// alternate screen, leaving only the exit status.
TEST_F(TerminalFrontendTest, AFailedCaptureIsSaidOnceTheScreenIsBack) {
  Start("--display=terminal --keys='{shot:missing/a.png}{Enter}'");
  EXPECT_EQ(WaitForStatus(), 2);
  ExpectTerminalGivenBack();
  EXPECT_NE(Capture().find("picture-test: missing/a.png: its folder missing does not exist"),
            std::string::npos)
      << Capture();
}

TEST_F(TerminalFrontendTest, AnAlertRingsTheTerminalsBellOnceWithoutASoundDevice) {
  // A remote login: the machine's sound device is not the user's. The
  // program waits for "go" while tmux starts copying what it writes.
  launcher_ =
      "env SSH_CONNECTION='10.0.0.1 5 10.0.0.2 22' sh -c 'while [ ! -e go ]; do sleep 0.05; "
      "done; exec \"$@\"' gate ";
  Start("--display=terminal NOFILE.PUT");
  const std::string written = (dir / "written.bin").string();
  ASSERT_EQ(Tmux("pipe-pane -o " + Quote("cat >> " + Quote(written))), 0);
  Write("go", "");
  EXPECT_EQ(WaitForStatus(), 0);
  const std::string bytes = Read("written.bin");
  EXPECT_GT(bytes.size(), 1000u) << "tmux copied nothing of the run";
  // The alert's eight tones are one sound: one bell.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\a'), 1);
}

// Bytes as a terminal sends them, in hex for send-keys -H.
std::string Hex(const std::string& bytes) {
  std::string hex;
  for (unsigned char c : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, " %02x", c);
    hex += pair;
  }
  return hex;
}

TEST_F(TerminalFrontendTest, MouseReportsAreNotTakenForKeys) {
  // xterm's description names the SGR report prefix as its mouse key.
  Start("--display=terminal", 100, 30, "xterm-256color");
  ASSERT_TRUE(WaitForText(kTitle)) << Capture();
  // The program waits for a key: reports read as keys would end it.
  Tmux("send-keys -H" + Hex("\x1b[<35;40;12M\x1b[<35;47;15M\x1b[<0;47;15M\x1b[<0;47;15m"));
  ExpectStillWaitingForAKey();
  Tmux("send-keys Enter");
  EXPECT_EQ(WaitForStatus(), 0);
}

TEST_F(TerminalFrontendTest, MalformedSequencesAreDroppedAndTheRunGoesOn) {
  Start("--display=terminal", 100, 30, "xterm-256color");
  ASSERT_TRUE(WaitForText(kTitle)) << Capture();
  // Sequences with intermediate bytes or markers before a cursor key's final
  // byte, and one with an empty parameter before u: none is a key.
  Tmux("send-keys -H" + Hex("\x1b[+C\x1b[ C\x1b[!A\x1b[/D\x1b[$B\x1b[<C\x1b[?C\x1b[;u"));
  ExpectStillWaitingForAKey();
  Tmux("send-keys Enter");
  EXPECT_EQ(WaitForStatus(), 0);
  ExpectTerminalGivenBack();
}

// The program reads keys from a terminal that goes away while its screen
// stays (not its controlling one, so no hangup signal comes): the run ends as
// a break, and the screen's terminal is given back.
TEST_F(TerminalFrontendTest, InputThatClosesEndsTheRunAsABreak) {
  if (std::system("python3 -c '' 2>/dev/null") != 0) GTEST_SKIP() << "python3 is not installed";
  Write("input.py",
        "import os, pty, subprocess, sys, time\n"
        "master, slave = pty.openpty()\n"
        "program = subprocess.Popen(sys.argv[1:], stdin=slave)\n"
        "os.close(slave)\n"
        "while not os.path.exists('close-input'): time.sleep(0.05)\n"
        "os.close(master)\n"
        "sys.exit(program.wait())\n");
  launcher_ = "python3 input.py ";
  Start("--display=terminal");
  ASSERT_TRUE(WaitForText(kTitle)) << Capture();
  Write("close-input", "");
  EXPECT_EQ(WaitForStatus(), 255);
  ExpectTerminalGivenBack();
}

TEST_F(TerminalFrontendTest, ACrashSignalStillGivesTheTerminalBack) {
  Start("--display=terminal");
  ASSERT_TRUE(WaitForText(kTitle)) << Capture();
  ASSERT_EQ(::kill(ProgramPid(), SIGSEGV), 0);
  EXPECT_EQ(WaitForStatus(), 128 + SIGSEGV);
  ExpectTerminalGivenBack(false);
}

TEST_F(TerminalFrontendTest, CtrlBackslashBreaks) {
  Start("--display=terminal");
  ASSERT_TRUE(WaitForText(kTitle)) << Capture();
  Tmux("send-keys -H 1c");
  EXPECT_EQ(WaitForStatus(), 255);
  ExpectTerminalGivenBack();
}

TEST_F(TerminalFrontendTest, ATinyTerminalGetsANoticeUntilItGrows) {
  Start("--display=terminal", 30, 10);
  ASSERT_TRUE(WaitForText("this one has 30x10")) << Capture();
  EXPECT_EQ(Capture().find(kTitle), std::string::npos);
  Tmux("resize-window -x 100 -y 30");
  ASSERT_TRUE(WaitForText(kTitle)) << Capture();
  Tmux("send-keys Escape");
  EXPECT_EQ(WaitForStatus(), 0);
}

TEST_F(TerminalFrontendTest, ARowShortShowsThePictureAndTheHintLine) {
  // 80x24: the size most terminals open at, and any 25-row one under tmux.
  Start("--display=terminal", 80, 24);
  ASSERT_TRUE(WaitForText("→, ←, ↑, ↓")) << Capture();
  ASSERT_TRUE(WaitUntil([&] { return PictureSymbols(Capture()) >= 40; })) << Capture();
  EXPECT_NE(Capture().find("▲"), std::string::npos) << "the hidden top row is marked";
  Tmux("send-keys Enter");
  EXPECT_EQ(WaitForStatus(), 0);
  ExpectTerminalGivenBack();
}

}  // namespace
