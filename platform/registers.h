#pragma once
// The register block of a software interrupt call. Far pointers that a call
// passes in ES:BP or ES:DX travel as a host pointer beside the 16-bit words.

#include <cstdint>

namespace platform {

struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, es = 0, ds = 0;
  std::uint16_t flags = 0;
  const std::uint8_t* farPointer = nullptr;
  void (*vector)(Registers&) = nullptr;  // ES:BX of the get/set-vector calls

  std::uint8_t Ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t Al() const { return static_cast<std::uint8_t>(ax); }
  std::uint8_t Bh() const { return static_cast<std::uint8_t>(bx >> 8); }
  std::uint8_t Bl() const { return static_cast<std::uint8_t>(bx); }
  std::uint8_t Dh() const { return static_cast<std::uint8_t>(dx >> 8); }
  std::uint8_t Dl() const { return static_cast<std::uint8_t>(dx); }
  void SetAh(std::uint8_t v) { ax = static_cast<std::uint16_t>((ax & 0x00FF) | (v << 8)); }
  void SetAl(std::uint8_t v) { ax = static_cast<std::uint16_t>((ax & 0xFF00) | v); }
};

// An interrupt vector. A null vector is an interrupt nobody serves: the call
// returns with the registers untouched.
using InterruptHandler = void (*)(Registers&);

}  // namespace platform
