#pragma once
// Script actions that picture the adapter: {shot:PATH} and {vga:PATH}.

#include "host/script/key_script.h"
#include "platform/machine.h"

namespace host {

// A shot is drawn with cells `dots` pixels wide (8 or 9) at the current
// virtual time. Throws std::runtime_error when the file cannot be written.
void RunSnapshotAction(const platform::Machine& machine, const ScriptStep& step, int dots);

}  // namespace host
