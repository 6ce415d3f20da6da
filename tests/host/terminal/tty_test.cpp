#include "host/terminal/tty.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A pseudo-terminal: the test reads what the program side writes.
class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
  }
  ~Pty() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool Open() const { return master_ >= 0 && slave_ >= 0; }
  int Master() const { return master_; }
  int Slave() const { return slave_; }

  // What has arrived, waiting up to `patience` for each piece.
  std::string ReadAvailable(std::chrono::milliseconds patience = 20ms) const {
    std::string bytes;
    char buffer[65536];
    for (;;) {
      pollfd in{master_, POLLIN, 0};
      if (poll(&in, 1, static_cast<int>(patience.count())) <= 0) break;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

TEST(TerminalWriteTest, AFrameArrivesWholeThoughTheReaderPauses) {
  Pty pty;
  ASSERT_TRUE(pty.Open());
  // Non-blocking output, as some shells and multiplexers leave it.
  const int flags = fcntl(pty.Slave(), F_GETFL);
  ASSERT_EQ(fcntl(pty.Slave(), F_SETFL, flags | O_NONBLOCK), 0);
  std::string frame;
  for (int i = 0; frame.size() < 512 * 1024; ++i) frame += "\x1b[" + std::to_string(i % 25) + "H#";

  std::string received;
  std::thread reader([&] {
    std::this_thread::sleep_for(500ms);  // a stalled link
    char buffer[4096];
    while (received.size() < frame.size()) {
      pollfd in{pty.Master(), POLLIN, 0};
      if (poll(&in, 1, 2000) <= 0) break;
      const ssize_t n = read(pty.Master(), buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
      std::this_thread::sleep_for(1ms);  // and a slow one
    }
  });
  EXPECT_TRUE(host::WriteWhole(pty.Slave(), frame));
  reader.join();
  EXPECT_EQ(received.size(), frame.size());
  EXPECT_TRUE(received == frame);
}

TEST(TerminalWriteTest, AClosedDescriptorIsReportedNotWaitedFor) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  EXPECT_FALSE(host::WriteWhole(ends[1], "lost"));
  sigaction(SIGPIPE, &previous, nullptr);
  close(ends[1]);
}

volatile bool stopDescent = false;

int Descend(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (stopDescent) return 0;
  return Descend(depth + 1) + frame[0];
}

struct SessionEnd {
  int signal = 0;  // the signal the process died of; 0 when it exited
  std::string output;
  bool cooked = false;
};

// Runs `body` in a child process that holds the pseudo-terminal as its
// terminal, and tells how the child ended and what it left.
template <typename Body>
SessionEnd RunSession(Body body) {
  Pty pty;
  SessionEnd end;
  if (!pty.Open()) return end;
  termios cooked{};
  tcgetattr(pty.Slave(), &cooked);
  cooked.c_lflag |= ICANON | ECHO | ISIG;
  tcsetattr(pty.Slave(), TCSANOW, &cooked);
  const pid_t child = fork();
  if (child == 0) {
    dup2(pty.Slave(), STDIN_FILENO);
    dup2(pty.Slave(), STDOUT_FILENO);
    {
      host::TerminalSession session;
      body();
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  end.output = pty.ReadAvailable();
  termios after{};
  tcgetattr(pty.Slave(), &after);
  end.cooked = (after.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG);
  return end;
}

void ExpectGivenBack(const SessionEnd& end, const std::string& what) {
  const std::size_t taken = end.output.find("\x1b[?1049h");
  const std::size_t given = end.output.rfind("\x1b[?1049l");
  EXPECT_NE(taken, std::string::npos) << what;
  EXPECT_TRUE(given != std::string::npos && given > taken) << what;
  EXPECT_NE(end.output.find("\x1b[?1003l"), std::string::npos) << what;  // no mouse reports
  EXPECT_TRUE(end.cooked) << what;
}

TEST(TerminalSessionTest, EverySignalThatEndsTheProcessGivesTheTerminalBackFirst) {
  for (const int signal : {SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
                           SIGSYS, SIGTRAP, SIGIO, SIGPWR, SIGRTMIN, SIGRTMAX, SIGQUIT, SIGSEGV}) {
    const SessionEnd end = RunSession([signal] { raise(signal); });
    EXPECT_EQ(end.signal, signal) << strsignal(signal);
    ExpectGivenBack(end, strsignal(signal));
  }
}

// A break asks the program to end; a program too busy to notice is ended by
// the third, and the terminal is still given back.
TEST(TerminalSessionTest, TheThirdBreakEndsAProgramThatDoesNotListen) {
  struct Case {
    int signal, breaks, diesOf;
  };
  for (const Case c : {Case{SIGINT, 2, 0}, Case{SIGINT, 3, SIGINT}, Case{SIGTERM, 3, SIGTERM},
                       Case{SIGHUP, 1, 0}, Case{SIGHUP, 3, SIGHUP}}) {
    const std::string what = std::string(strsignal(c.signal)) + " x" + std::to_string(c.breaks);
    const SessionEnd end = RunSession([c] {
      for (int i = 0; i < c.breaks; ++i) raise(c.signal);
    });
    EXPECT_EQ(end.signal, c.diesOf) << what;
    ExpectGivenBack(end, what);
  }
}

TEST(TerminalSessionTest, AStackOverflowStillGivesTheTerminalBack) {
  const SessionEnd end = RunSession([] { std::exit(Descend(0)); });
  EXPECT_EQ(end.signal, SIGSEGV);
  ExpectGivenBack(end, "stack overflow");
}

}  // namespace
