#include "host/display_names.h"

#include <cstdlib>

namespace host {

bool EnvironmentSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

std::string DisplayDrivers() {
  std::string drivers;
  if (EnvironmentSet("DISPLAY")) drivers = "x11";
  if (EnvironmentSet("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

}  // namespace host
