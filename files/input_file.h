#pragma once
// Opening a file to read without hanging on a FIFO. A FIFO's open waits for
// a writer, and a read of one nobody has written to yet reads as empty; so a
// FIFO is opened at once and then waited on, and the caller told when that
// wait is longer than a moment, to say what the run is waiting for.

#include <cstddef>
#include <functional>
#include <string>

namespace files {

// The descriptor (blocking, close-on-exec), or -1 with errno set. For a FIFO
// it returns once a writer has written or gone; `waiting` runs first if none
// has come within a second.
int OpenInput(const std::string& path, const std::function<void()>& waiting);

// Appends what fd holds to its end, or up to `most` bytes; false, with errno
// set, when a read fails.
bool ReadUpTo(int fd, std::size_t most, std::string& bytes);

}  // namespace files
