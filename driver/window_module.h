#pragma once
// Finds and loads the window frontend's module: beside the program in a build
// folder, or in the installation's library folder.

#include "host/desktop/module.h"

namespace driver {

// The module's entry points; throws std::runtime_error naming the places
// looked in and why the module could not be loaded there.
const host::WindowModule& LoadWindowModule();

}  // namespace driver
