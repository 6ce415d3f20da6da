// Getting windows from a stream of arbitrary bytes. Whatever the bytes, each
// get gives a sound window or none; none leaves the screen and the heap as
// they were, and closing the windows got, last first, gives back the screen
// and every heap byte.
//
// Built with PT_FUZZ_SEED_WRITER, the same file is a small program that
// writes the seed corpus into the directory named by its argument.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/machine.h"
#include "platform/memory_stream.h"
#include "platform/stream_registry.h"
#include "window/window_stream.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

void PaintBackground(platform::Machine& machine) {
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 80; ++x) {
      machine.WriteTextCell(x, y,
                            static_cast<std::uint16_t>(('a' + (x + y) % 26) | ((x * 3 + y) << 8)));
    }
  }
}

void CheckWindow(const window::TextWindow& w) {
  Check(w.X1 >= 1 && w.X1 <= w.X2 && w.X2 <= 80 && w.Y1 >= 1 && w.Y1 <= w.Y2 && w.Y2 <= 25);
  Check(w.Width == w.X2 - w.X1 + 1 && w.Height == w.Y2 - w.Y1 + 1);
  const std::size_t bytes = std::size_t{w.Width} * 2 * w.Height;
  Check(w.Cells.Size() == bytes && w.SavedCells.Size() == bytes);
  Check(w.Attr == window::AttrOf(w.BackColor, w.TextColor));
  Check(w.ShadowAttr == window::AttrOf(w.ShadowBackColor, w.ShadowTextColor));
  Check(w.EditMask == ' ' && !w.Zooming);
  platform::MemoryStream again;
  window::Store(w, again);
  Check(again.Status() == platform::stream_status::kOk && again.GetSize() == 20 + bytes);
}

void GetWindows(std::span<const std::uint8_t> bytes) {
  platform::Machine machine;
  platform::CurrentMachineScope scope(machine);
  platform::InitStreamRegistry();
  window::InitTextWindow();
  PaintBackground(machine);
  const auto screenBefore = machine.video.Screen();
  const std::size_t heapBefore = machine.heap.Used();

  platform::MemoryStream stream(bytes);
  std::vector<window::WindowPtr> windows;
  for (;;) {
    const auto screen = machine.video.Screen();
    const std::size_t heap = machine.heap.Used();
    window::WindowPtr w = platform::Get<window::TextWindow>(stream);
    if (w == nullptr) {
      Check(machine.video.Screen() == screen && machine.heap.Used() == heap);
      break;
    }
    CheckWindow(*w);
    windows.push_back(std::move(w));
  }
  while (!windows.empty()) {
    window::CloseWindow(windows.back());
    windows.pop_back();
  }
  Check(machine.video.Screen() == screenBefore);
  Check(machine.heap.Used() == heapBefore);
}

}  // namespace

#ifndef PT_FUZZ_SEED_WRITER

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GetWindows({data, size});
  return 0;
}

#else

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Each seed passes the fuzzer's checks before it is written.
void WriteSeed(const std::filesystem::path& dir, const std::string& name,
               std::span<const std::uint8_t> bytes) {
  GetWindows(bytes);
  std::ofstream out(dir / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);

  platform::Machine machine;
  platform::CurrentMachineScope scope(machine);
  platform::InitStreamRegistry();
  window::InitTextWindow();
  PaintBackground(machine);

  window::WindowPtr small = window::MakeWindow(10, 5, 12, 6, 1, 14);
  small->PutCell(2, 1, 'X', 0x4E);
  window::WindowPtr framed = window::MakeWindow(30, 8, 45, 14, 3, 15);
  for (std::uint8_t col = 1; col <= 15; ++col) framed->PutCell(col, 1, 0xCD, 0x3F);
  framed->Framed = true;
  framed->FrameStyle = window::kFrameDouble;
  framed->SetShadow(0, 8);

  platform::MemoryStream record;
  window::Store(*small, record);
  WriteSeed(dir, "record", record.Bytes());

  platform::MemoryStream both;
  platform::Put(both, small.get());
  WriteSeed(dir, "small", both.Bytes());
  const std::vector<std::uint8_t> smallBytes = both.Bytes();
  for (const std::size_t cut : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{8},
                                std::size_t{20}, std::size_t{33}}) {
    WriteSeed(dir, "small_cut" + std::to_string(cut), std::span(smallBytes).first(cut));
  }
  platform::Put(both, framed.get());
  platform::Put<window::TextWindow>(both, nullptr);
  WriteSeed(dir, "two_and_null", both.Bytes());

  window::WindowPtr full = window::MakeWindow(1, 1, 80, 25, 7, 0);
  full->SetShadow(0, 7);
  platform::MemoryStream large;
  platform::Put(large, full.get());
  WriteSeed(dir, "full_screen", large.Bytes());
  return 0;
}

#endif
