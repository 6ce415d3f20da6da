// picture-test: the command line, a frontend, and one run of the program.

#include <climits>
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "driver/advice.h"
#include "driver/command_line.h"
#include "driver/frontend_factory.h"
#include "driver/run.h"
#include "files/printable_name.h"

namespace {

// Argument 0 is the program's own full path, as DOS gives it.
std::string ProgramPath(const char* argv0) {
  char resolved[PATH_MAX];
  if (realpath("/proc/self/exe", resolved) != nullptr) return resolved;
  return argv0;
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit then fails a write, which is reported, instead of
  // killing the run.
  std::signal(SIGXFSZ, SIG_IGN);
  const driver::ParseResult parsed = driver::ParseOptions(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  const host::Options& options = *parsed.options;

  driver::RunSetup setup;
  setup.arguments = {ProgramPath(argc > 0 ? argv[0] : "picture-test")};
  setup.arguments.insert(setup.arguments.end(), options.arguments.begin(), options.arguments.end());
  setup.date = options.date;
  setup.screen = options.screen;
  setup.sound = options.sound;
  setup.maxSpeed = options.maxSpeed;
  const auto report = [](const std::string& line) {
    std::cerr << "picture-test: " << line << "\n";
  };
  const int exitCode = driver::RunProgram(
      setup,
      [&options](platform::Machine&, host::ScriptStatus& status) {
        return driver::MakeFrontend(options, status);
      },
      report);
  if (const auto advice = driver::AdviceAfterRun(options.arguments, exitCode)) {
    // The line names the user's files, whose names may hold anything.
    report(files::PrintableName(*advice));
  }
  return exitCode;
}
