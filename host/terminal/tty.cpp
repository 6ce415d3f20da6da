#include "host/terminal/tty.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace host {

namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

// Alternate screen, no auto-wrap (the last cell of a row stays put), cursor
// hidden, every mouse motion reported in SGR form.
constexpr char kTakeSequence[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?1003h\x1b[?1006h\x1b[0m\x1b[2J";
// The reverse, also of the cursor-key and keypad modes the key decoder may
// have switched on, and of how sixel images are placed.
constexpr char kGiveBackSequence[] =
    "\x1b[?1003l\x1b[?1006l\x1b[0m\x1b[?7h\x1b[?1l\x1b>\x1b[?80l\x1b[?25h\x1b[?1049l";

constexpr std::array<int, 3> kBreakSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 6> kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
constexpr std::array<int, 3> kNoticeSignals = {SIGWINCH, SIGTSTP, SIGCONT};
constexpr std::size_t kHandledSignals =
    kBreakSignals.size() + kFatalSignals.size() + kNoticeSignals.size();
// A program that has not ended after this many breaks is ended by the last.
constexpr std::sig_atomic_t kBreaksBeforeKill = 3;

// Reached from signal handlers, so plain data, set up without code at start-up.
struct TtyState {
  volatile std::sig_atomic_t breaks;
  volatile std::sig_atomic_t resized;
  volatile std::sig_atomic_t suspend;
  volatile std::sig_atomic_t continued;
  volatile std::sig_atomic_t holding;  // raw mode and the alternate screen are on
  termios saved;
  std::array<struct sigaction, kHandledSignals> previous;
  bool handlersInstalled;
};

TtyState& Tty() {
  static TtyState state;
  return state;
}

void InitTtyState() {
  Tty() = TtyState{};
}

// Only async-signal-safe calls: it also runs in signal handlers.
void RestoreTerminal() {
  TtyState& tty = Tty();
  if (tty.holding == 0) return;
  const ssize_t written = write(kOutput, kGiveBackSequence, sizeof kGiveBackSequence - 1);
  static_cast<void>(written);
  tcsetattr(kInput, TCSANOW, &tty.saved);
  // Cleared last: a signal arriving meanwhile restores once more, which is harmless.
  tty.holding = 0;
}

[[noreturn]] void DieOf(int signal) {
  RestoreTerminal();
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

void OnBreak(int signal) {
  TtyState& tty = Tty();
  tty.breaks = tty.breaks + 1;
  if (tty.breaks >= kBreaksBeforeKill) DieOf(signal);
}

void OnFatal(int signal) {
  DieOf(signal);
}

void OnNotice(int signal) {
  TtyState& tty = Tty();
  if (signal == SIGWINCH) tty.resized = 1;
  if (signal == SIGTSTP) tty.suspend = 1;
  if (signal == SIGCONT) tty.continued = 1;
}

template <std::size_t N>
void Install(const std::array<int, N>& signals, void (*handler)(int), std::size_t& slot) {
  for (int signal : signals) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted waits return, so the frontend sees the signal at once.
    action.sa_flags = 0;
    sigaction(signal, &action, &Tty().previous[slot++]);
  }
}

void InstallHandlers() {
  std::size_t slot = 0;
  Install(kBreakSignals, OnBreak, slot);
  Install(kFatalSignals, OnFatal, slot);
  Install(kNoticeSignals, OnNotice, slot);
  Tty().handlersInstalled = true;
}

void RemoveHandlers() {
  TtyState& tty = Tty();
  if (!tty.handlersInstalled) return;
  std::size_t slot = 0;
  for (int signal : kBreakSignals) sigaction(signal, &tty.previous[slot++], nullptr);
  for (int signal : kFatalSignals) sigaction(signal, &tty.previous[slot++], nullptr);
  for (int signal : kNoticeSignals) sigaction(signal, &tty.previous[slot++], nullptr);
  tty.handlersInstalled = false;
}

termios RawMode(termios mode) {
  mode.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  // No signals from keys: Ctrl-C, Ctrl-\ and Ctrl-Z are keys of the program.
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  mode.c_cflag |= CS8;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

}  // namespace

TerminalSession::TerminalSession() {
  if (isatty(kInput) == 0 || isatty(kOutput) == 0) {
    throw std::runtime_error("--display=terminal: standard input and output must be a terminal");
  }
  InitTtyState();
  if (tcgetattr(kInput, &Tty().saved) != 0) {
    throw std::runtime_error("--display=terminal: cannot read the terminal's settings");
  }
  InstallHandlers();
  TakeTerminal();
  active_ = true;
}

TerminalSession::~TerminalSession() {
  Leave();
}

void TerminalSession::TakeTerminal() {
  TtyState& tty = Tty();
  const termios raw = RawMode(tty.saved);
  // Marked as held first, so a signal in between still gives the terminal back.
  tty.holding = 1;
  tcsetattr(kInput, TCSANOW, &raw);
  Write(kTakeSequence);
}

void TerminalSession::GiveBackTerminal() {
  RestoreTerminal();
}

void TerminalSession::Leave() {
  if (!active_) return;
  GiveBackTerminal();
  RemoveHandlers();
  active_ = false;
}

TerminalSignals TerminalSession::TakeSignals() {
  TtyState& tty = Tty();
  TerminalSignals signals;
  signals.breakRequested = tty.breaks > 0;
  signals.resized = tty.resized != 0;
  signals.suspendRequested = tty.suspend != 0;
  signals.continued = tty.continued != 0;
  tty.resized = 0;
  tty.suspend = 0;
  tty.continued = 0;
  // Breaks are counted until the program has ended, so repeated ones end it by force.
  return signals;
}

void TerminalSession::Suspend() {
  if (!active_) return;
  GiveBackTerminal();
  struct sigaction standard {
  }, ours{};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGTSTP, &standard, &ours);
  raise(SIGTSTP);
  // Continued here.
  sigaction(SIGTSTP, &ours, nullptr);
  Tty().continued = 0;
  tcgetattr(kInput, &Tty().saved);
  TakeTerminal();
}

void TerminalSession::Resume() {
  if (!active_) return;
  TakeTerminal();
}

TerminalSize TerminalSession::Size() {
  winsize size{};
  if (ioctl(kOutput, TIOCGWINSZ, &size) != 0 && ioctl(kInput, TIOCGWINSZ, &size) != 0)
    return {80, 25};
  return {size.ws_col, size.ws_row};
}

void TerminalSession::Write(std::string_view bytes) {
  constexpr int kPatienceMs = 200;
  while (!bytes.empty()) {
    const ssize_t written = write(kOutput, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      pollfd out{kOutput, POLLOUT, 0};
      if (poll(&out, 1, kPatienceMs) > 0) continue;
    }
    return;  // the terminal is gone
  }
}

}  // namespace host
