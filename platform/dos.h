#pragma once
// DOS services: the date, command-line arguments, the current directory and
// the interrupt vector calls. The date is the emulated PC's own: the host's
// local date plus an offset, so setting it never touches the host clock.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/registers.h"

namespace platform {

struct DosDate {
  std::uint16_t year = 0;
  std::uint8_t month = 0, day = 0, dayOfWeek = 0;  // 0 = Sunday
};

class Dos {
 public:
  Dos();

  DosDate GetDate() const;
  // False, and no change, for a date DOS refuses: outside 1980-2099 or not in
  // the calendar.
  bool SetDate(int year, int month, int day);

  std::vector<std::string>& Arguments() { return arguments_; }
  // Argument 0 is the program's path; missing arguments are empty.
  std::string ParamStr(std::size_t index) const;
  std::size_t ParamCount() const { return arguments_.empty() ? 0 : arguments_.size() - 1; }

  std::string CurrentDirectory() const;
  bool ChangeDirectory(const std::string& path);

 private:
  static long long HostDay();
  long long dayOffset_ = 0;
  std::vector<std::string> arguments_;
};

// INT 21h functions 25h and 35h (vectors), 2Ah and 2Bh (date).
void DosInterrupt(Registers& r);

}  // namespace platform
