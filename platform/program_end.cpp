#include "platform/program_end.h"

#include "platform/machine.h"

namespace platform {

void Halt(int exitCode) {
  throw ProgramHalt{exitCode, 0};
}

void RunError(int errorCode) {
  throw ProgramHalt{errorCode, errorCode};
}

int RunProgram(Machine& machine, const std::function<void()>& body) {
  CurrentMachineScope scope(machine);
  ProgramHalt end;
  try {
    body();
  } catch (const ProgramHalt& halt) {
    end = halt;
  }
  // Each exit procedure is taken off the chain before it runs; it may install
  // the next. One that ends the program itself sets the code and the chain
  // goes on with what is left.
  while (machine.exitProc != nullptr) {
    const ExitProcedure procedure = machine.exitProc;
    machine.exitProc = nullptr;
    try {
      procedure();
    } catch (const ProgramHalt& halt) {
      end.exitCode = halt.exitCode;
      if (halt.runtimeError != 0) end.runtimeError = halt.runtimeError;
    }
  }
  if (end.runtimeError != 0) {
    machine.console.Write("Runtime error ");
    machine.console.WriteNumber(end.runtimeError);
    machine.console.WriteLn(".");
  }
  machine.GetFrontend().ProgramEnded(machine);
  return end.exitCode & 0xFF;
}

}  // namespace platform
