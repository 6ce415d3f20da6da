#pragma once
// The video BIOS (INT 10h): the handler a text-mode VGA BIOS would install.

#include <array>
#include <cstdint>

#include "platform/registers.h"

namespace platform {

inline constexpr std::array<std::uint8_t, 17> kBiosTextPalette = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
    0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};

// Functions 00h (modes 02h, 03h, 07h), 02h, 03h, 1002h, 1100h, 1103h, on the
// current machine.
void VideoBiosInterrupt(Registers& r);

}  // namespace platform
