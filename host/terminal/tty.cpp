#include "host/terminal/tty.h"

#include <fcntl.h>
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
// Every other signal whose default action ends the process: the terminal is
// given back before it does.
constexpr std::array<int, 19> kFatalSignals = {
    SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT,   SIGQUIT, SIGSYS, SIGTRAP, SIGUSR1,  SIGUSR2,
    SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSTKFLT};
constexpr std::array<int, 3> kNoticeSignals = {SIGWINCH, SIGTSTP, SIGCONT};
// The real-time signals end the process too; their numbers are known at run time.
constexpr std::size_t kMaxRealTimeSignals = 32;
constexpr std::size_t kHandledSignals =
    kBreakSignals.size() + kFatalSignals.size() + kNoticeSignals.size() + kMaxRealTimeSignals;
// Big enough for the handlers and what they call, whatever state the normal
// stack is in (a stack overflow leaves none of it).
constexpr std::size_t kSignalStackBytes = 64 * 1024;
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
  std::array<int, kHandledSignals> handled;
  std::array<struct sigaction, kHandledSignals> previous;
  std::size_t handledCount;
  bool handlersInstalled;
  stack_t previousStack;
  bool stackInstalled;
};

alignas(16) char signalStack[kSignalStackBytes];

TtyState& Tty() {
  static TtyState state;
  return state;
}

void InitTtyState() {
  Tty() = TtyState{};
}

// Writes the give-back sequence without waiting for a terminal that has
// stopped reading (flow control, a stalled link): a few tries a short while
// apart, then on without it, so a dying process ends at once.
void WriteWithoutWaiting() {
  const int flags = fcntl(kOutput, F_GETFL);
  if (flags < 0 || fcntl(kOutput, F_SETFL, flags | O_NONBLOCK) != 0) return;
  const char* rest = kGiveBackSequence;
  std::size_t left = sizeof kGiveBackSequence - 1;
  for (int tries = 0; tries < 5 && left > 0; ++tries) {
    const ssize_t written = write(kOutput, rest, left);
    if (written > 0) {
      rest += written;
      left -= static_cast<std::size_t>(written);
      continue;
    }
    pollfd output{kOutput, POLLOUT, 0};
    poll(&output, 1, 20);
  }
  // The flag belongs to the open terminal, which the shell shares.
  fcntl(kOutput, F_SETFL, flags);
}

// Only async-signal-safe calls: it also runs in signal handlers. A dying
// process (wait false) does not wait for the terminal to take the sequence.
void RestoreTerminal(bool wait = true) {
  TtyState& tty = Tty();
  if (tty.holding == 0) return;
  if (wait) {
    const ssize_t written = write(kOutput, kGiveBackSequence, sizeof kGiveBackSequence - 1);
    static_cast<void>(written);
  } else {
    WriteWithoutWaiting();
  }
  tcsetattr(kInput, TCSANOW, &tty.saved);
  // Cleared last: a signal arriving meanwhile restores once more, which is harmless.
  tty.holding = 0;
}

[[noreturn]] void DieOf(int signal) {
  RestoreTerminal(false);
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

void Install(int signal, void (*handler)(int)) {
  TtyState& tty = Tty();
  struct sigaction previous {};
  sigaction(signal, nullptr, &previous);
  // A signal ignored by whoever started us cannot end the process: it stays ignored.
  if (handler == OnFatal && previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Interrupted waits return, so the frontend sees the signal at once; the
  // handlers run on a stack of their own, which a stack overflow leaves usable.
  action.sa_flags = SA_ONSTACK;
  if (sigaction(signal, &action, nullptr) != 0) return;
  tty.handled[tty.handledCount] = signal;
  tty.previous[tty.handledCount] = previous;
  ++tty.handledCount;
}

void InstallSignalStack() {
  TtyState& tty = Tty();
  stack_t ours{};
  ours.ss_sp = signalStack;
  ours.ss_size = sizeof signalStack;
  tty.stackInstalled = sigaltstack(&ours, &tty.previousStack) == 0;
}

void RemoveSignalStack() {
  TtyState& tty = Tty();
  if (!tty.stackInstalled) return;
  sigaltstack(&tty.previousStack, nullptr);
  tty.stackInstalled = false;
}

void InstallHandlers() {
  InstallSignalStack();
  for (int signal : kBreakSignals) Install(signal, OnBreak);
  for (int signal : kFatalSignals) Install(signal, OnFatal);
  for (int signal : kNoticeSignals) Install(signal, OnNotice);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX && Tty().handledCount < Tty().handled.size();
       ++signal) {
    Install(signal, OnFatal);
  }
  Tty().handlersInstalled = true;
}

void RemoveHandlers() {
  TtyState& tty = Tty();
  if (!tty.handlersInstalled) return;
  for (std::size_t i = 0; i < tty.handledCount; ++i) {
    sigaction(tty.handled[i], &tty.previous[i], nullptr);
  }
  tty.handledCount = 0;
  tty.handlersInstalled = false;
  RemoveSignalStack();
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
  WriteWhole(kOutput, bytes);
}

bool WriteWhole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) {
      // A break ends the program: a terminal that takes nothing must not hold it up.
      if (Tty().breaks > 0) return false;
      continue;
    }
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A slow or stalled reader: wait until the terminal has taken some.
      pollfd out{fd, POLLOUT, 0};
      const int ready = poll(&out, 1, -1);
      if (ready < 0 && errno == EINTR) {
        if (Tty().breaks > 0) return false;
        continue;
      }
      if (ready > 0 && (out.revents & POLLOUT) != 0) continue;
    }
    return false;  // the terminal is gone
  }
  return true;
}

}  // namespace host
