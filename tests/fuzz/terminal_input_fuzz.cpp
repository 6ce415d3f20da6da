// Terminal input: bytes through the terminal frontend's decoder to keys and
// mouse reports, and on into the emulated PC's keyboard buffer and mouse.
// The first byte says where the bytes are cut into reads and where the Esc
// wait runs out between them.

#include <vector>

#include "fuzz_support.h"
#include "host/terminal/input_queue.h"
#include "host/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t cuts = data[0];
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  platform::Machine machine;
  platform::CurrentMachineScope scope(machine);
  host::KeyDecoder decoder;
  host::InputQueue queue;
  std::vector<host::TerminalKey> keys;
  auto now = host::InputQueue::Clock::time_point{};
  const std::size_t piece = 1 + cuts % 16;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    const auto part = bytes.subspan(at, std::min(piece, bytes.size() - at));
    keys.clear();
    decoder.Push({reinterpret_cast<const char*>(part.data()), part.size()}, keys);
    if ((cuts & 0x80) != 0 && (at / piece) % 3 == 2) decoder.Flush(keys);
    for (const host::TerminalKey& key : keys) {
      const host::TerminalInput input = host::TranslateKey(key);
      fuzz::Check(input.kind != host::TerminalInput::Kind::Mouse ||
                  (input.mouse.column >= 1 && input.mouse.line >= 1));
      queue.Push(input);
    }
    now += host::InputQueue::kButtonGap;
    queue.Feed(machine, now);
    while (machine.keyboard.Pop()) {
    }
    fuzz::Check(machine.mouse.X() <= platform::MouseDriver::kMaxX &&
                machine.mouse.Y() <= platform::MouseDriver::kMaxY && machine.mouse.Buttons() <= 3);
  }
  keys.clear();
  decoder.Flush(keys);
  fuzz::Check(!decoder.Waiting());
  return 0;
}
