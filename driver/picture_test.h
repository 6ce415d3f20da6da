#pragma once
// The program: the units' start-up in their order, then the main sequence.

#include "platform/machine.h"

namespace driver {

// Runs the whole program on the machine and returns its exit code.
int RunPictureTest(platform::Machine& machine);

}  // namespace driver
