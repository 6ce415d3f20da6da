#pragma once
// The reports that end a demonstration gone wrong: a cleared console, the
// message in bright white on black, then the program ends.

#include <cstdint>

namespace input {

[[noreturn]] void CreateReport();
[[noreturn]] void OpenReport();
[[noreturn]] void WriteReport();
[[noreturn]] void ReadReport();
[[noreturn]] void AbortReport();
[[noreturn]] void SyncReport(std::uint8_t record);

}  // namespace input
