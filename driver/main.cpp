// picture-test: options, the emulated PC, a frontend, and the program.

#include <climits>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include "driver/frontend_factory.h"
#include "driver/picture_test.h"
#include "host/options.h"
#include "driver/start_screen.h"
#include "host/sound_recorder.h"
#include "platform/machine.h"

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
  const host::ParseResult parsed = host::ParseOptions(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  const host::Options& options = *parsed.options;

  platform::Machine machine;
  machine.dos.Arguments() = {ProgramPath(argc > 0 ? argv[0] : "picture-test")};
  for (const auto& argument : options.arguments) machine.dos.Arguments().push_back(argument);
  if (options.date) machine.dos.SetDate(options.date->year, options.date->month, options.date->day);

  std::unique_ptr<platform::Frontend> frontend;
  std::optional<host::SoundRecorder> sound;
  host::ScriptStatus scriptStatus;
  try {
    if (options.sound) sound.emplace(*options.sound);
    if (options.screen) {
      host::LoadStartScreen(machine, *options.screen);
    } else {
      host::StartOnBlankScreen(machine);
    }
    frontend = driver::MakeFrontend(options, machine, scriptStatus);
  } catch (const std::exception& error) {
    std::cerr << "picture-test: " << error.what() << "\n";
    return 2;
  }
  if (sound) {
    machine.speaker.SetListener(
        [&sound](const platform::SpeakerEvent& event) { sound->SpeakerChanged(event); });
  }
  machine.SetFrontend(frontend.get());
  const int exitCode = driver::RunPictureTest(machine);
  machine.SetFrontend(nullptr);
  machine.speaker.SetListener(nullptr);
  frontend.reset();  // gives the terminal or the desktop back before any report
  bool ownFailure = scriptStatus.failedActions > 0;
  if (sound) {
    try {
      sound->Finish(machine.clock.Microseconds());
    } catch (const std::exception& error) {
      std::cerr << "picture-test: " << error.what() << "\n";
      ownFailure = true;
    }
  }
  // A capture or sound file that could not be written fails a run that
  // otherwise succeeded; the program's own exit codes stand as they are.
  return ownFailure && exitCode == 0 ? 2 : exitCode;
}
