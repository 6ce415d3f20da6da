// A terminal that stops reading (flow control, a stalled link) must not hold
// a dying run: the terminal is given back without waiting, and the process
// ends at once.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "run_support.h"

namespace {

using namespace std::chrono_literals;
using StalledTerminalTest = e2e::RunTest;

TEST_F(StalledTerminalTest, AFatalSignalEndsTheRunAtOnce) {
  std::filesystem::copy_file(Sample("TEST_FT.PUT"), dir / "TEST_FT.PUT");
  // A terminal of the test's own.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string slaveName = ::ptsname(master);
  winsize size{30, 100, 0, 0};
  ::ioctl(master, TIOCSWINSZ, &size);

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setsid();
    const int slave = ::open(slaveName.c_str(), O_RDWR);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::dup2(slave, STDERR_FILENO);
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::execl(PT_BINARY, "picture-test", "--display=terminal", "--graphics=symbols", "TEST_FT.PUT",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Read what the run draws until it waits for its key.
  std::string shown;
  for (const auto end = std::chrono::steady_clock::now() + 5s;
       std::chrono::steady_clock::now() < end && shown.find("ESC - ") == std::string::npos;) {
    pollfd output{master, POLLIN, 0};
    if (::poll(&output, 1, 100) <= 0) continue;
    char bytes[4096];
    const ssize_t got = ::read(master, bytes, sizeof bytes);
    if (got > 0) shown.append(bytes, static_cast<std::size_t>(got));
  }
  EXPECT_NE(shown.find("ESC - "), std::string::npos) << "the run never drew its screen";

  // The terminal stops taking output, as after Ctrl-S; then the run crashes.
  const int slave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  ASSERT_EQ(::tcflow(slave, TCOOFF), 0);
  std::this_thread::sleep_for(200ms);
  ASSERT_EQ(::kill(pid, SIGSEGV), 0);
  int status = 0;
  pid_t ended = 0;
  for (const auto end = std::chrono::steady_clock::now() + 3s;
       ended == 0 && std::chrono::steady_clock::now() < end;) {
    ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(20ms);
  }
  if (ended == 0) {
    ::tcflow(slave, TCOON);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ::close(slave);
  ::close(master);
  ASSERT_EQ(ended, pid) << "the run hung on the stalled terminal";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
}

}  // namespace
