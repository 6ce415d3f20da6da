#include "host/script/snapshot_actions.h"

#include <stb/stb_image_write.h>

#include <stdexcept>
#include <vector>

#include "host/render/renderer.h"
#include "host/script/screen_capture.h"
#include "host/script/vga_state.h"

namespace host {

namespace {

void WriteShot(const platform::Machine& machine, int dots, const std::string& path) {
  const FrameSize size = RenderedSize(dots);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * size.height);
  RenderScreen(machine.video, machine.clock.Microseconds(), dots, pixels);
  const int written = stbi_write_png(path.c_str(), size.width, size.height, 4, pixels.data(),
                                     size.width * static_cast<int>(sizeof(std::uint32_t)));
  if (written == 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace

void RunSnapshotAction(const platform::Machine& machine, const ScriptStep& step, int dots) {
  if (step.kind == ScriptStep::Kind::Shot) {
    WriteShot(machine, dots, step.path);
  } else if (step.kind == ScriptStep::Kind::Vga) {
    WriteFile(step.path, VgaStateJson(machine.video));
  }
}

}  // namespace host
