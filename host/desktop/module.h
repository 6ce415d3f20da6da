#pragma once
// The window frontend is a module the program loads only when a window may be
// shown, so a run in a terminal or without a display never loads SDL2 and the
// libraries behind it. The module hands its entry points over in one table,
// found under kWindowModuleSymbol; it takes everything else it uses from the
// program that loads it.

#include <memory>
#include <optional>

#include "host/options.h"
#include "host/script/player.h"
#include "host/tone_output.h"
#include "platform/frontend.h"

namespace host {

struct WindowModule {
  // True when a graphical display is there and a window can be opened on it.
  bool (*displayAvailable)();
  // Throws std::runtime_error when no window can be opened.
  std::unique_ptr<platform::Frontend> (*makeFrontend)(const Options& options,
                                                      std::optional<ScriptPlayer> player);
  // The speaker on the machine's sound device, for a frontend without one of
  // its own (the terminal); without a device it says why in Failure().
  std::unique_ptr<ToneOutput> (*makeToneOutput)();
};

inline constexpr const char* kWindowModuleFile = "picture-test-window.so";
inline constexpr const char* kWindowModuleSymbol = "pt_window_module";

}  // namespace host
