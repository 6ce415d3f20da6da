#include "driver/window_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace driver {

namespace {

namespace fs = std::filesystem;

// Beside the program first, so a build folder uses its own module even where
// another version is installed.
std::vector<fs::path> ModulePlaces() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path folder = program.parent_path();
  return {folder / host::kWindowModuleFile,
          (folder / PT_MODULE_DIR_FROM_BIN / host::kWindowModuleFile).lexically_normal()};
}

const host::WindowModule* Load(std::string& why) {
  for (const fs::path& place : ModulePlaces()) {
    if (!fs::exists(place)) {
      why += "\n  " + place.string() + ": not there";
      continue;
    }
    // Kept loaded for the rest of the run: the frontend's code lives in it.
    void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      why += "\n  " + std::string(dlerror());
      continue;
    }
    if (void* table = dlsym(handle, host::kWindowModuleSymbol); table != nullptr) {
      return static_cast<const host::WindowModule*>(table);
    }
    why += "\n  " + place.string() + ": not the window frontend's module";
  }
  return nullptr;
}

}  // namespace

const host::WindowModule& LoadWindowModule() {
  static std::string why;
  static const host::WindowModule* const module = Load(why);
  if (module == nullptr) {
    throw std::runtime_error("--display=window: the window frontend cannot be loaded:" + why);
  }
  return *module;
}

}  // namespace driver
