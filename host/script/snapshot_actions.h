#pragma once
// What the script actions that picture the adapter write: {shot:PATH} and
// {vga:PATH}.

#include <string>

#include "host/script/key_script.h"
#include "platform/machine.h"

namespace host {

// A shot is a PNG drawn with cells `dots` pixels wide (8 or 9) at the current
// virtual time; {vga} is the adapter's state as JSON.
std::string Snapshot(const platform::Machine& machine, const ScriptStep& step, int dots);

}  // namespace host
