#include "host/script/snapshot_actions.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "files/output_file.h"
#include "host/render/screen_png.h"
#include "host/script/vga_state.h"

namespace host {

namespace {

// The PNG is made in memory, so the file is written whole or not at all.
void WriteShot(const platform::Machine& machine, int dots, const std::string& path) {
  files::WriteWholeFile(path, EncodeScreenPng(machine.video, machine.clock.Microseconds(), dots));
}

}  // namespace

void RunSnapshotAction(const platform::Machine& machine, const ScriptStep& step, int dots) {
  if (step.kind == ScriptStep::Kind::Shot) {
    WriteShot(machine, dots, step.path);
  } else if (step.kind == ScriptStep::Kind::Vga) {
    files::WriteWholeFile(step.path, VgaStateJson(machine.video));
  }
}

}  // namespace host
