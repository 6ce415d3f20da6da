#include "convert/decode_deadline.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace put_convert {

namespace {

// What the handler writes: made before the timer starts, as a handler may
// not allocate.
char gLine[512];
std::size_t gLength = 0;
timer_t gTimer{};

void OutOfTime(int /*signal*/) {
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, gLine, gLength);
  ::_exit(1);
}

}  // namespace

DecodeDeadline::DecodeDeadline(double seconds, std::string line) {
  line = "put-convert: " + line + "\n";
  gLength = std::min(line.size(), sizeof gLine);
  std::memcpy(gLine, line.data(), gLength);

  struct sigaction action {};
  action.sa_handler = OutOfTime;
  sigemptyset(&action.sa_mask);
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGXCPU;
  if (::sigaction(SIGXCPU, &action, nullptr) != 0 ||
      ::timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &gTimer) != 0) {
    return;  // no limit then, as before there was one
  }
  itimerspec when{};
  double whole = 0;
  when.it_value.tv_nsec = static_cast<long>(std::modf(seconds, &whole) * 1e9);
  when.it_value.tv_sec = static_cast<time_t>(whole);
  if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
  armed_ = ::timer_settime(gTimer, 0, &when, nullptr) == 0;
  if (!armed_) ::timer_delete(gTimer);
}

DecodeDeadline::~DecodeDeadline() {
  if (!armed_) return;
  ::timer_delete(gTimer);
  ::signal(SIGXCPU, SIG_DFL);
}

}  // namespace put_convert
