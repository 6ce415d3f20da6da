#pragma once
// Finds and loads the module that decodes JPEG and GIF (convert/vips/module.h):
// beside the program in a build folder, or in the installation's library
// folder. Loaded on the first image that needs it, and kept.

#include <string>

#include "convert/vips/module.h"

namespace put_convert {

// The module's entry points, or null with the places looked in and why, one
// phrase, in `why`.
const VipsModule* LoadVipsModule(std::string& why);

// A folder looked in before the others: for programs run from another folder
// than put-convert's own, such as the tests.
void SetVipsModuleFolder(const std::string& folder);

}  // namespace put_convert
