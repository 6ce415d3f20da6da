#pragma once
// Standard output takes one writer: a terminal display, a WAV stream and a
// capture sharing it would mix their bytes into something none can read.

#include <optional>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/script/key_script.h"

namespace driver {

// The sentence refusing a run whose display, sound and captures would share
// standard output, or nothing. Several captures to it are one writer: the
// script's, one after another.
std::optional<std::string> StandardOutputClash(const host::Options& options,
                                               const std::vector<host::ScriptStep>& steps,
                                               bool terminalShows);

}  // namespace driver
