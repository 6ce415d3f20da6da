#include "driver/run.h"

#include <exception>
#include <stdexcept>

#include "driver/picture_test.h"
#include "driver/start_screen.h"
#include "files/printable_name.h"
#include "host/sound_recorder.h"

namespace driver {

namespace {

std::string DateText(const host::StartDate& date) {
  return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
         std::to_string(date.day);
}

}  // namespace

int RunProgram(const RunSetup& setup, const FrontendMaker& makeFrontend,
               const std::function<void(const std::string&)>& report) {
  platform::Machine machine;
  machine.dos.Arguments() = setup.arguments;
  if (setup.date && !machine.dos.SetDate(setup.date->year, setup.date->month, setup.date->day)) {
    report("the date " + DateText(*setup.date) +
           " is not one the PC accepts (1980-01-01 to 2099-12-31)");
    return 2;
  }
  if (!setup.maxSpeed) machine.SetVideoCost(platform::kPeriodVideoCost);

  std::unique_ptr<platform::Frontend> frontend;
  std::optional<host::SoundRecorder> sound;
  host::ScriptStatus scriptStatus;
  try {
    if (setup.sound) {
      sound.emplace(*setup.sound, [&] {
        report("waiting for a program to read the sound from the FIFO " +
               files::PrintableName(*setup.sound));
      });
    }
    if (setup.screen) {
      LoadStartScreen(machine, *setup.screen, report);
    } else {
      StartOnBlankScreen(machine);
    }
    frontend = makeFrontend(machine, scriptStatus);
  } catch (const std::exception& error) {
    report(error.what());
    return 2;
  }
  if (sound) {
    machine.speaker.SetListener(
        [&sound](const platform::SpeakerEvent& event) { sound->SpeakerChanged(event); });
  }
  machine.SetFrontend(frontend.get());
  const int exitCode = RunPictureTest(machine);
  machine.SetFrontend(nullptr);
  machine.speaker.SetListener(nullptr);
  frontend.reset();  // gives the terminal or the desktop back before any report
  bool ownFailure = scriptStatus.failedActions > 0;
  if (sound) {
    try {
      sound->Finish(machine.clock.Microseconds());
    } catch (const std::exception& error) {
      report(error.what());
      ownFailure = true;
    }
  }
  // A capture or sound file that could not be written fails a run that
  // otherwise succeeded; the program's own exit codes stand as they are.
  return ownFailure && exitCode == 0 ? 2 : exitCode;
}

}  // namespace driver
