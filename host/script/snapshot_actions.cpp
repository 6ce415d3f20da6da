#include "host/script/snapshot_actions.h"

#include "host/render/screen_png.h"
#include "host/script/vga_state.h"

namespace host {

std::string Snapshot(const platform::Machine& machine, const ScriptStep& step, int dots) {
  if (step.kind == ScriptStep::Kind::Shot)
    return EncodeScreenPng(machine.video, machine.clock.Microseconds(), dots);
  return VgaStateJson(machine.video);
}

}  // namespace host
