#pragma once
// The terminal as the frontend holds it: raw input, the alternate screen,
// mouse reports, and the signals that concern it. Whatever way the program
// leaves (a normal end, a break, a crash signal), the terminal is given back
// as it was found.

#include <string_view>

namespace host {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// What the signal handlers have seen since the last look.
struct TerminalSignals {
  bool breakRequested = false;    // SIGINT, SIGTERM, SIGHUP
  bool resized = false;           // SIGWINCH
  bool suspendRequested = false;  // SIGTSTP
  bool continued = false;         // SIGCONT
};

class TerminalSession {
 public:
  // Takes the terminal on standard input and output. Throws std::runtime_error
  // when standard input is no terminal.
  TerminalSession();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  bool Active() const { return active_; }
  // Gives the terminal back: cooked mode, main screen, cursor, no mouse reports;
  // the signal handlers that were there before come back too.
  void Leave();

  TerminalSignals TakeSignals();
  // Stops the process the way the shell expects (the terminal given back
  // meanwhile) and takes the terminal again when continued.
  void Suspend();
  // After a stop the frontend did not see coming: raw mode and the alternate
  // screen again.
  void Resume();

  static TerminalSize Size();
  // Writes all of the bytes to standard output (see WriteWhole).
  static void Write(std::string_view bytes);

 private:
  void TakeTerminal();
  void GiveBackTerminal();

  bool active_ = false;
};

// Writes all of the bytes, however slowly the reader takes them: after a short
// write it goes on, and while the descriptor is full it waits for room.
// False when the descriptor is gone, or a break cut the wait short.
bool WriteWhole(int fd, std::string_view bytes);

}  // namespace host
