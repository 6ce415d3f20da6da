#pragma once
// What the fuzzers that run the whole program share: a folder of their own to
// work in, and one headless run of the program there.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "driver/picture_test.h"
#include "driver/start_screen.h"
#include "host/headless/frontend.h"
#include "host/script/player.h"
#include "platform/machine.h"

namespace fuzz {

inline void Check(bool holds) {
  if (!holds) std::abort();
}

// The exit codes the program ends with: done, a failure it reports, a
// run-time error (203, its heap), a break (255).
inline void CheckExitCode(int code) {
  Check(code == 0 || code == 1 || code == 203 || code == 255);
}

// The files a run reads and writes live in a fresh folder, made once and
// entered, with the program's sample picture in it.
inline void EnterOwnFolder() {
  static const bool entered = [] {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pt-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(PT_SAMPLES "/TEST_FT.PUT", folder / "TEST_FT.PUT",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::current_path(folder);
    return true;
  }();
  static_cast<void>(entered);
}

inline void WriteFile(const std::string& name, std::span<const std::uint8_t> bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Runs the program with its arguments 1 and 2 and the script's steps, from a
// blank screen or the given screen image; returns its exit code.
inline int RunProgram(const std::vector<std::string>& arguments,
                      std::vector<host::ScriptStep> steps,
                      const std::optional<std::string>& screen = std::nullopt) {
  platform::Machine machine;
  machine.dos.Arguments() = {"/fuzz/PICTURE.EXE"};
  for (const std::string& argument : arguments) machine.dos.Arguments().push_back(argument);
  machine.dos.SetDate(1994, 3, 1);
  if (screen) {
    driver::LoadStartScreen(machine, *screen);
  } else {
    driver::StartOnBlankScreen(machine);
  }
  host::HeadlessFrontend frontend(host::ScriptPlayer(std::move(steps)));
  machine.SetFrontend(&frontend);
  const int exitCode = driver::RunPictureTest(machine);
  machine.SetFrontend(nullptr);
  return exitCode;
}

}  // namespace fuzz
