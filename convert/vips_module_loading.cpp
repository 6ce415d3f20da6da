#include "convert/vips_module_loading.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <vector>

namespace put_convert {

namespace {

namespace fs = std::filesystem;

std::string& ExtraFolder() {
  static std::string folder;
  return folder;
}

// Beside the program first, so a build folder uses its own module even where
// another version is installed.
std::vector<fs::path> ModulePlaces() {
  std::vector<fs::path> places;
  if (!ExtraFolder().empty()) places.push_back(fs::path(ExtraFolder()) / kVipsModuleFile);
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return places;
  const fs::path folder = program.parent_path();
  places.push_back(folder / kVipsModuleFile);
  places.push_back((folder / PT_MODULE_DIR_FROM_BIN / kVipsModuleFile).lexically_normal());
  return places;
}

const VipsModule* Load(std::string& why) {
  for (const fs::path& place : ModulePlaces()) {
    if (!why.empty()) why += "; ";
    if (!fs::exists(place)) {
      why += place.string() + ": not there";
      continue;
    }
    // Kept loaded for the rest of the run: libvips cannot be started twice.
    void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      why += dlerror();
      continue;
    }
    if (void* table = dlsym(handle, kVipsModuleSymbol); table != nullptr) {
      return static_cast<const VipsModule*>(table);
    }
    why += place.string() + ": not put-convert's module";
  }
  return nullptr;
}

}  // namespace

const VipsModule* LoadVipsModule(std::string& why) {
  static std::once_flag loaded;
  static std::string reasons;
  static const VipsModule* module = nullptr;
  std::call_once(loaded, [] { module = Load(reasons); });
  why = reasons;
  return module;
}

void SetVipsModuleFolder(const std::string& folder) {
  ExtraFolder() = folder;
}

}  // namespace put_convert
