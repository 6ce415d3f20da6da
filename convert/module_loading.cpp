#include "convert/module_loading.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace put_convert {

namespace {

namespace fs = std::filesystem;

std::string& ExtraFolder() {
  static std::string folder;
  return folder;
}

// Beside the program first, so a build folder uses its own modules even where
// another version is installed.
std::vector<fs::path> ModulePlaces(const char* file) {
  std::vector<fs::path> places;
  if (!ExtraFolder().empty()) places.push_back(fs::path(ExtraFolder()) / file);
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return places;
  const fs::path folder = program.parent_path();
  places.push_back(folder / file);
  places.push_back((folder / PT_MODULE_DIR_FROM_BIN / file).lexically_normal());
  return places;
}

const void* Load(const char* file, const char* symbol, std::string& why) {
  for (const fs::path& place : ModulePlaces(file)) {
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
    if (void* table = dlsym(handle, symbol); table != nullptr) return table;
    why += place.string() + ": not put-convert's module";
  }
  return nullptr;
}

}  // namespace

const void* LoadModuleTable(const char* file, const char* symbol, std::string& why) {
  static std::mutex mutex;
  // Each module's table, or why it could not be loaded.
  static std::map<std::string, std::pair<const void*, std::string>> loaded;
  const std::lock_guard lock(mutex);
  auto found = loaded.find(file);
  if (found == loaded.end()) {
    std::string reasons;
    const void* table = Load(file, symbol, reasons);
    found = loaded.emplace(file, std::pair{table, reasons}).first;
  }
  why = found->second.second;
  return found->second.first;
}

void SetModuleFolder(const std::string& folder) {
  ExtraFolder() = folder;
}

}  // namespace put_convert
