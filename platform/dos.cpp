#include "platform/dos.h"

#include <unistd.h>

#include <chrono>
#include <ctime>

#include "platform/machine.h"

namespace platform {

namespace {
using std::chrono::day;
using std::chrono::days;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;
}  // namespace

Dos::Dos() : arguments_{"PICTEST.EXE"} {}

long long Dos::HostDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const sys_days date =
      year_month_day(year(local.tm_year + 1900), month(static_cast<unsigned>(local.tm_mon + 1)),
                     day(static_cast<unsigned>(local.tm_mday)));
  return date.time_since_epoch().count();
}

DosDate Dos::GetDate() const {
  const sys_days today{days(HostDay() + dayOffset_)};
  const year_month_day ymd(today);
  const std::chrono::weekday weekday(today);
  return {static_cast<std::uint16_t>(static_cast<int>(ymd.year())),
          static_cast<std::uint8_t>(static_cast<unsigned>(ymd.month())),
          static_cast<std::uint8_t>(static_cast<unsigned>(ymd.day())),
          static_cast<std::uint8_t>(weekday.c_encoding())};
}

bool Dos::SetDate(int y, int m, int d) {
  if (y < 1980 || y > 2099 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  const year_month_day ymd(year(y), month(static_cast<unsigned>(m)), day(static_cast<unsigned>(d)));
  if (!ymd.ok()) return false;
  dayOffset_ = sys_days(ymd).time_since_epoch().count() - HostDay();
  return true;
}

std::string Dos::ParamStr(std::size_t index) const {
  return index < arguments_.size() ? arguments_[index] : std::string();
}

std::string Dos::CurrentDirectory() const {
  std::string buffer(4096, '\0');
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return "/";
  buffer.resize(buffer.find('\0'));
  return buffer;
}

bool Dos::ChangeDirectory(const std::string& path) {
  return chdir(path.c_str()) == 0;
}

void DosInterrupt(Registers& r) {
  Machine& m = CurrentMachine();
  switch (r.Ah()) {
    case 0x25:
      m.vectors[r.Al()] = r.vector;
      break;
    case 0x2A: {
      const DosDate date = m.dos.GetDate();
      r.cx = date.year;
      r.dx = static_cast<std::uint16_t>((date.month << 8) | date.day);
      r.SetAl(date.dayOfWeek);
      break;
    }
    case 0x2B:
      r.SetAl(m.dos.SetDate(r.cx, r.Dh(), r.Dl()) ? 0x00 : 0xFF);
      break;
    case 0x35:
      r.vector = m.vectors[r.Al()];
      break;
    default:
      break;
  }
}

}  // namespace platform
