#pragma once
// Chooses and builds the frontend the options ask for.

#include <memory>

#include "host/options.h"
#include "host/script/player.h"
#include "platform/frontend.h"

namespace driver {

// Throws std::runtime_error for a key script or a display that cannot be used.
// Failed script actions are counted in status.
std::unique_ptr<platform::Frontend> MakeFrontend(const host::Options& options,
                                                 host::ScriptStatus& status);

}  // namespace driver
