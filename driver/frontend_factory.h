#pragma once
// Chooses and builds the frontend the options ask for.

#include <memory>

#include "host/options.h"
#include "host/script/player.h"
#include "platform/frontend.h"
#include "platform/machine.h"

namespace driver {

// A period PC spent about this on each block move into text memory and on
// each word of it, so a full-screen zoom takes about a quarter of a second.
inline constexpr platform::VideoCost kPeriodVideoCost{60'000, 200};

// Throws std::runtime_error for a key script or a display that cannot be used.
// Failed script actions are counted in status.
std::unique_ptr<platform::Frontend> MakeFrontend(const host::Options& options,
                                                 platform::Machine& machine,
                                                 host::ScriptStatus& status);

}  // namespace driver
