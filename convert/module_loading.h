#pragma once
// Finds and loads put-convert's modules, the code that needs a library slow to
// start (convert/vips/module.h, convert/chafa/module.h): beside the program in
// a build folder, or in the installation's library folder. Each is loaded on
// first use, and kept.

#include <string>

namespace put_convert {

// The table of entry points the module `file` exports as `symbol`, or null
// with the places looked in and why, one phrase, in `why`.
const void* LoadModuleTable(const char* file, const char* symbol, std::string& why);

template <typename Table>
const Table* LoadModule(const char* file, const char* symbol, std::string& why) {
  return static_cast<const Table*>(LoadModuleTable(file, symbol, why));
}

// A folder looked in before the others: for programs run from another folder
// than put-convert's own, such as the tests.
void SetModuleFolder(const std::string& folder);

}  // namespace put_convert
