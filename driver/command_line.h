#pragma once
// The command line: options anywhere, GNU style, up to a bare --; the other
// arguments are the program's arguments 1 and 2.

#include <optional>

#include "host/options.h"

namespace driver {

struct ParseResult {
  std::optional<host::Options> options;  // empty: exit now with exitCode
  int exitCode = 0;
};

// Prints help, version or one line naming a bad option itself (exit code 2).
ParseResult ParseOptions(int argc, const char* const* argv);

}  // namespace driver
