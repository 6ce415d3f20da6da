#pragma once
// Ending the program: Halt and run-time errors unwind to the runner, which then
// runs the exit-procedure chain and returns the exit code.

#include <cstdint>
#include <functional>

namespace platform {

class Machine;

// Thrown by Halt and RunError; only the runner catches it.
struct ProgramHalt {
  int exitCode = 0;
  int runtimeError = 0;  // 0 for an ordinary Halt
};

[[noreturn]] void Halt(int exitCode);
[[noreturn]] void RunError(int errorCode);

// An exit procedure takes itself off the chain by being called; it may install
// the next one (the one it replaced) before it returns.
using ExitProcedure = void (*)();

// Runs the program's body, then the exit chain, then reports a run-time error.
// Returns the exit code.
int RunProgram(Machine& machine, const std::function<void()>& body);

}  // namespace platform
