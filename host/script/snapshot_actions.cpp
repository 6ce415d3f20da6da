#include "host/script/snapshot_actions.h"

#include <stb/stb_image_write.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "files/output_file.h"
#include "host/render/renderer.h"
#include "host/script/vga_state.h"

namespace host {

namespace {

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

// The PNG is made in memory, so the file is written whole or not at all.
void WriteShot(const platform::Machine& machine, int dots, const std::string& path) {
  const FrameSize size = RenderedSize(dots);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * size.height);
  RenderScreen(machine.video, machine.clock.Microseconds(), dots, pixels);
  std::string png;
  const int made =
      stbi_write_png_to_func(AppendBytes, &png, size.width, size.height, 4, pixels.data(),
                             size.width * static_cast<int>(sizeof(std::uint32_t)));
  if (made == 0) throw std::runtime_error(path + ": cannot encode the PNG");
  files::WriteWholeFile(path, png);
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
