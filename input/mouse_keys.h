#pragma once
// The mouse as keys: a released button or a push away from the screen centre
// queues the bytes of a key, and the pointer goes back to the centre.

#include <cstdint>

namespace input {

// Tests for the mouse driver, hides the pointer and centres it.
void InitMouse();
// Forgets queued mouse keys and the button states of the last poll.
void ClearMouseKeys();
// Reads the mouse once and queues at most one key.
void PollMouse();

void SetLeftButtonKey(std::uint8_t first, std::uint8_t second);
void SetRightButtonKey(std::uint8_t first, std::uint8_t second);
void SetMoveLeftKey(std::uint8_t first, std::uint8_t second);
void SetMoveRightKey(std::uint8_t first, std::uint8_t second);
void SetMoveUpKey(std::uint8_t first, std::uint8_t second);
void SetMoveDownKey(std::uint8_t first, std::uint8_t second);

}  // namespace input
