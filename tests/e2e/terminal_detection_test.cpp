// What the terminal frontend learns from the terminal's answers, in a pty
// that answers as a terminal would: which pixels it sends, and that an
// unchanged screen sends no image again.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>

#include "run_support.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char kSixel[] = "\x1bP";
constexpr char kKitty[] = "\x1b_Ga=T";
constexpr char kAttributesQuery[] = "\x1b[c";

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

class TerminalDetectionTest : public e2e::RunTest {
 protected:
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    RunTest::TearDown();
  }

  // Runs the program on a 80x25 pty of 10x20-pixel cells.
  void Start(const std::string& reply, bool inTmux) {
    reply_ = reply;
    winsize size{25, 80, 800, 500};
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      ::setenv("TERM", "xterm-256color", 1);
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      ::unsetenv("STY");
      if (inTmux) {
        ::setenv("TMUX", "/tmp/tmux-0/default,1,0", 1);
      } else {
        ::unsetenv("TMUX");
      }
      if (::chdir(dir.c_str()) != 0) ::_exit(127);
      const std::string picture = Sample("TEST_FT.PUT");
      ::execl(PT_BINARY, PT_BINARY, "--display=terminal", picture.c_str(), nullptr);
      ::_exit(127);
    }
  }

  // Reads what the program writes for `limit`, answering its question once;
  // with `untilQuiet`, stops early once nothing has come for a while.
  void Pump(std::chrono::milliseconds limit, bool untilQuiet = false) {
    const auto end = Clock::now() + limit;
    auto lastByte = Clock::now();
    while (Clock::now() < end) {
      if (untilQuiet && Clock::now() - lastByte > 800ms) return;
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 50) <= 0) continue;
      char buffer[65536];
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) return;
      output_.append(buffer, static_cast<std::size_t>(got));
      lastByte = Clock::now();
      if (!answered_ && output_.find(kAttributesQuery) != std::string::npos) {
        answered_ = true;
        ASSERT_EQ(::write(master_, reply_.data(), reply_.size()),
                  static_cast<ssize_t>(reply_.size()));
      }
    }
  }

  std::optional<int> EndWithEnter() {
    if (::write(master_, "\r", 1) != 1) return std::nullopt;
    const auto end = Clock::now() + 10s;
    while (Clock::now() < end) {
      Pump(100ms);
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return std::nullopt;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  std::string reply_;
  bool answered_ = false;
  std::string output_;
};

TEST_F(TerminalDetectionTest, TheAnswerChoosesThePixelsAndAnUnchangedScreenSendsNoImage) {
  struct Case {
    const char* name;
    std::string reply;
    bool inTmux;
    const char* images;  // what an image starts with; empty: symbols
  };
  const Case cases[] = {
      {"sixel", "\x1b[?62;4;22c", false, kSixel},
      {"kitty first", "\x1b_Gi=31;OK\x1b\\\x1b[?62;4c", false, kKitty},
      {"neither", "\x1b[?62;22c", false, ""},
      {"inside tmux nothing is asked", "\x1b[?62;4c", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.reply, c.inTmux);
    Pump(10s, true);
    EXPECT_EQ(output_.find(kAttributesQuery) != std::string::npos, !c.inTmux);
    const std::string images = *c.images != '\0' ? c.images : "";
    if (images.empty()) {
      EXPECT_EQ(Count(output_, kSixel) + Count(output_, kKitty), 0u);
    } else {
      const std::size_t shown = Count(output_, images);
      EXPECT_GE(shown, 1u);
      Pump(1500ms);
      EXPECT_EQ(Count(output_, images), shown) << "an image sent again for an unchanged screen";
    }
    EXPECT_EQ(EndWithEnter(), std::optional<int>(0));
    ::close(master_);
    master_ = -1;
    answered_ = false;
    output_.clear();
  }
}

}  // namespace
