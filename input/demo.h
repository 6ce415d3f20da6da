#pragma once
// Demonstrations: every answer of GetKey and KeyWaiting recorded as one byte
// of a file, and played back later in place of the keyboard and the mouse.
// A failure ends the program with a report.

#include <cstdint>
#include <string_view>

namespace input {

// The name is cut to 79 characters; an empty name records to standard output
// and plays back from standard input.
void StartRecording(std::string_view name);
void StartPlayback(std::string_view name);

// Press-any-key from the keyboard alone; a fixed pause in playback.
void WaitAnyKey();

// The recording and playback branches of GetKey and KeyWaiting.
void RecordByte(std::uint8_t record);
std::uint8_t PlaybackGetKey();
bool PlaybackKeyWaiting();

}  // namespace input
