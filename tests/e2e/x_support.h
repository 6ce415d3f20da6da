#pragma once
// What the tests of programs on a virtual X server share: programs started in
// the background, an Xvfb of the test's own, and its screens read back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Decoded here, so the tests need no image library to link.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "run_support.h"

namespace e2e {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

inline bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// A program started in the background, stopped when the test is done with it.
class Child {
 public:
  struct Setup {
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, std::string>> environment;  // empty value: unset
    std::string directory = ".";
    std::string output = "/dev/null";  // stdout and stderr
    int keepFd = -1;                   // passed on to the program
  };

  explicit Child(const Setup& setup) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    // The desktop's GL and audio drivers keep allocations they never free,
    // some in modules already unloaded at exit; our own leaks are checked by
    // every other test of a sanitizer build.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    for (const auto& [name, value] : setup.environment) {
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    const int out = ::open(setup.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || ::chdir(setup.directory.c_str()) != 0) ::_exit(127);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    if (setup.keepFd >= 0) ::fcntl(setup.keepFd, F_SETFD, 0);
    std::vector<char*> argv;
    for (const auto& arg : setup.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ~Child() {
    if (!Running()) return;
    // Asked first, so an X server takes its sockets and lock file away.
    ::kill(pid_, SIGTERM);
    if (!Wait(3s)) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running() {
    Reap();
    return pid_ > 0 && !status_;
  }

  // The exit status, or nothing if the program is still running after timeout.
  std::optional<int> Wait(std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (Running() && Clock::now() < end) std::this_thread::sleep_for(20ms);
    return status_;
  }

 private:
  void Reap() {
    int status = 0;
    if (pid_ > 0 && !status_ && ::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }

  pid_t pid_ = -1;
  std::optional<int> status_;
};

// An X screen's pixels as 0xRRGGBB, from an xwd file (ZPixmap, 24 or 32 bits).
struct XwdImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
};

inline std::optional<XwdImage> ParseXwd(const std::string& bytes) {
  auto field = [&bytes](std::size_t index) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = value << 8 | static_cast<unsigned char>(bytes[index * 4 + i]);
    return value;
  };
  if (bytes.size() < 100) return std::nullopt;
  const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5);
  const std::uint32_t byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
  const std::uint32_t masks[3] = {field(14), field(15), field(16)};
  const std::uint32_t colours = field(19);
  const std::size_t start = headerSize + colours * 12;
  const std::uint32_t bytesPerPixel = bitsPerPixel / 8;
  if (format != 2 || (bitsPerPixel != 24 && bitsPerPixel != 32) ||
      bytes.size() < start + std::size_t{bytesPerLine} * height) {
    return std::nullopt;
  }
  XwdImage image{static_cast<int>(width), static_cast<int>(height), {}};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = start + std::size_t{y} * bytesPerLine + x * bytesPerPixel;
      std::uint32_t pixel = 0;
      for (std::uint32_t i = 0; i < bytesPerPixel; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[at + i]);
        pixel |= byteOrder == 0 ? std::uint32_t{byte} << (8 * i)
                                : std::uint32_t{byte} << (8 * (bytesPerPixel - 1 - i));
      }
      std::uint32_t rgb = 0;
      for (const std::uint32_t mask : masks) {
        const std::uint32_t value = (pixel & mask) >> __builtin_ctz(mask);
        rgb = rgb << 8 | (value & 0xFF);
      }
      image.rgb.push_back(rgb);
    }
  }
  return image;
}

struct PngImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
};

inline std::optional<PngImage> LoadPng(const std::string& path) {
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> data(
      stbi_load(path.c_str(), &width, &height, &channels, 3), stbi_image_free);
  if (!data) return std::nullopt;
  PngImage image{width, height, {}};
  for (int i = 0; i < width * height; ++i) {
    const stbi_uc* p = data.get() + i * 3;
    image.rgb.push_back(std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
  }
  return image;
}

class XServerTest : public e2e::RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    // Xvfb picks a free display itself and names it on the pipe once it is ready.
    // It must not reset when its last client leaves: a client connecting then
    // (a terminal starting while xdotool looks for its window) is refused.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    xvfb_ = std::make_unique<Child>(
        Child::Setup{{"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                      "1024x768x24", "-nolisten", "tcp", "-noreset"},
                     {},
                     ".",
                     (dir / "xvfb.log").string(),
                     pipeFds[1]});
    ::close(pipeFds[1]);
    display_ = ReadDisplay(pipeFds[0]);
    ::close(pipeFds[0]);
    if (display_.empty()) GTEST_SKIP() << "Xvfb did not start: " << Read("xvfb.log");
  }

  void TearDown() override {
    xvfb_.reset();
    RunTest::TearDown();
  }

  static std::string ReadDisplay(int fd) {
    std::string number;
    const auto end = Clock::now() + 10s;
    while (Clock::now() < end) {
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) continue;
      char c = 0;
      if (::read(fd, &c, 1) != 1) break;
      if (c == '\n') return ":" + number;
      number += c;
    }
    return "";
  }

  // Runs an X client on the test's display; its standard output.
  std::string X(const std::string& command) const {
    return CommandOutput("DISPLAY=" + display_ + " " + command + " 2>/dev/null");
  }

  std::string display_;
  std::unique_ptr<Child> xvfb_;
};

}  // namespace e2e
