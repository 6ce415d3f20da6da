#pragma once
// Script actions that picture the adapter: {shot:PATH} and {vga:PATH}.

#include "host/key_script.h"
#include "platform/machine.h"

namespace host {

void RunSnapshotAction(const platform::Machine& machine, const ScriptStep& step);

}  // namespace host
