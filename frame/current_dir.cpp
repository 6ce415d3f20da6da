#include "frame/current_dir.h"

#include "platform/machine.h"

namespace frame {

std::string CurrentDir() {
  std::string dir = platform::CurrentMachine().dos.CurrentDirectory();
  if (dir.empty() || dir.back() != kPathSeparator) dir += kPathSeparator;
  return dir;
}

}  // namespace frame
