// The window frontend on a virtual X server: what the window shows, a real
// key event, a break, and the fallback when no display is there.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Decoded here, so the test needs no image library to link.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "run_support.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool OnPath(const std::string& program) {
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

std::optional<XwdImage> ParseXwd(const std::string& bytes) {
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

std::optional<PngImage> LoadPng(const std::string& path) {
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

// How far the window's pixels are from the shot: "" when they are equal.
std::string Difference(const XwdImage& window, const PngImage& shot) {
  if (window.width != shot.width || window.height != shot.height) {
    return "window " + std::to_string(window.width) + "x" + std::to_string(window.height) +
           ", shot " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
  }
  std::size_t wrong = 0, first = 0;
  for (std::size_t i = shot.rgb.size(); i-- > 0;) {
    if (window.rgb[i] != shot.rgb[i]) {
      ++wrong;
      first = i;
    }
  }
  if (wrong == 0) return "";
  char where[160];
  std::snprintf(where, sizeof where,
                "%zu pixels differ, the first at %zu,%zu: %06X shown, %06X shot", wrong,
                first % shot.width, first / shot.width, window.rgb[first], shot.rgb[first]);
  return where;
}

struct ShotComparison {
  int compared = 0;
  int wrong = 0;
};

// Compares an image of the frame at any size with a shot: each pixel shows
// the shot's pixel at the same place. Where the shot changes colour,
// smoothing may mix neighbours, so only pixels inside a patch of one colour
// are compared.
template <class Image>
ShotComparison CompareWithShot(const Image& image, const PngImage& shot) {
  ShotComparison result;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int sx = (2 * x + 1) * shot.width / (2 * image.width);
      const int sy = (2 * y + 1) * shot.height / (2 * image.height);
      const std::uint32_t colour = shot.rgb[sy * shot.width + sx];
      bool patch = sx > 0 && sy > 0 && sx + 1 < shot.width && sy + 1 < shot.height;
      for (int dy = -1; patch && dy <= 1; ++dy)
        for (int dx = -1; patch && dx <= 1; ++dx)
          patch = shot.rgb[(sy + dy) * shot.width + sx + dx] == colour;
      if (!patch) continue;
      ++result.compared;
      if (image.rgb[y * image.width + x] != colour) ++result.wrong;
    }
  }
  return result;
}

class WindowFrontendTest : public e2e::RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    // Xvfb picks a free display itself and names it on the pipe once it is ready.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    xvfb_ =
        std::make_unique<Child>(Child::Setup{{"Xvfb", "-displayfd", std::to_string(pipeFds[1]),
                                              "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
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
    program_.reset();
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

  // environment: set after the test's own, so it may replace them (such as
  // SDL's audio driver).
  void StartProgram(std::vector<std::string> args,
                    const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    args.insert(args.begin(), PT_BINARY);
    Child::Setup setup{args,
                       {{"DISPLAY", display_},
                        {"WAYLAND_DISPLAY", ""},
                        {"SDL_VIDEODRIVER", "x11"},
                        {"SDL_AUDIODRIVER", "dummy"}},
                       dir.string(),
                       (dir / "output.txt").string()};
    setup.environment.insert(setup.environment.end(), environment.begin(), environment.end());
    program_ = std::make_unique<Child>(setup);
  }

  // Runs an X client on the test's display; its standard output.
  std::string X(const std::string& command) const {
    const std::string line = "DISPLAY=" + display_ + " " + command + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(line.c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
      ::pclose(pipe);
    }
    return out;
  }

  // Runs the program to its end with its output on a terminal (a pty): the
  // exit status and what it printed.
  std::pair<int, std::string> RunOnTerminal(std::vector<std::string> args) const {
    args.insert(args.begin(), PT_BINARY);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
      ::setenv("DISPLAY", display_.c_str(), 1);
      ::unsetenv("WAYLAND_DISPLAY");
      ::setenv("SDL_VIDEODRIVER", "x11", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      if (::chdir(dir.c_str()) != 0) ::_exit(127);
      std::vector<char*> argv;
      for (auto& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    std::string output;
    const auto end = Clock::now() + 20s;
    while (Clock::now() < end) {
      pollfd ready{master, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got <= 0) break;  // the program and its terminal are gone
      output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(master);
    if (Clock::now() >= end) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
  }

  std::string FindWindow() const {
    const auto end = Clock::now() + 10s;
    while (Clock::now() < end) {
      const std::string id = X("xdotool search --onlyvisible --name '^picture-test$'");
      if (!id.empty()) return id.substr(0, id.find('\n'));
      std::this_thread::sleep_for(100ms);
    }
    return "";
  }

  std::optional<PngImage> WaitForShot(const std::string& name) const {
    const auto end = Clock::now() + 15s;
    while (Clock::now() < end && program_->Running()) {
      if (auto shot = LoadPng((dir / name).string())) return shot;
      std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
  }

  std::string display_;
  std::unique_ptr<Child> xvfb_;
  std::unique_ptr<Child> program_;
};

TEST_F(WindowFrontendTest, WindowShowsTheRenderedScreenAndTakesARealKey) {
  // The shot waits until the program has long been waiting for its key, so the
  // window cannot show anything else.
  StartProgram({"--display=window", "--scale=1", "--aspect=square",
                "--keys={at:3000}{shot:shot.png}", Sample("TEST_FT.PUT")});
  const auto shot = WaitForShot("shot.png");
  ASSERT_TRUE(shot) << Read("output.txt");
  const std::string window = FindWindow();
  ASSERT_FALSE(window.empty()) << Read("output.txt");

  // A frame on its way to the X server may need a moment more.
  std::string difference = "no screenshot";
  for (const auto end = Clock::now() + 5s; !difference.empty() && Clock::now() < end;) {
    X("xwd -silent -id " + window + " -out " + e2e::RunTest::Quote((dir / "window.xwd").string()));
    if (const auto shown = ParseXwd(Read("window.xwd"))) difference = Difference(*shown, *shot);
    if (!difference.empty()) std::this_thread::sleep_for(200ms);
  }
  EXPECT_EQ(difference, "");

  X("xdotool windowfocus --sync " + window + " key Return");
  EXPECT_EQ(program_->Wait(10s), std::optional<int>(0)) << Read("output.txt");
  EXPECT_EQ(X("xdotool search --onlyvisible --name '^picture-test$'"), "")
      << "the window outlived the program";
}

TEST_F(WindowFrontendTest, BreakEndsTheProgramThroughItsExitProcedures) {
  // auto chooses the window here; a break (what closing the window sends)
  // ends the run, and the frame's exit procedure restores the screen.
  StartProgram({"--display=auto", "--keys={at:1000}{shot:shown.png}{at:999999}{text:end.txt}",
                Sample("TEST_FT.PUT")});
  ASSERT_TRUE(WaitForShot("shown.png")) << Read("output.txt");
  ASSERT_FALSE(FindWindow().empty());
  ::kill(program_->Pid(), SIGINT);
  EXPECT_EQ(program_->Wait(10s), std::optional<int>(255)) << Read("output.txt");
  const std::string end = Read("end.txt");
  EXPECT_NE(end.find("Вывод картинки в текстовом режиме"), std::string::npos) << end;
  EXPECT_EQ(end.find("Тест модуля"), std::string::npos) << end;
}

TEST_F(WindowFrontendTest, AReportOnTheFinalScreenOutlivesTheWindow) {
  const auto [status, output] = RunOnTerminal({"--display=window", "Demo", "missing.dem"});
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find("Ошибка открытия демонстрационного файла"), std::string::npos) << output;
}

TEST_F(WindowFrontendTest, SoundThatCannotStartIsOneLineAndTheRunGoesOn) {
  // No such card: the alert's beeps find no device.
  StartProgram({"--display=window", "--keys={wait:2000}{Enter}", "NOFILE.PUT"},
               {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "hw:99"}});
  EXPECT_EQ(program_->Wait(20s), std::optional<int>(0));
  const std::string output = Read("output.txt");
  EXPECT_EQ(output.rfind("picture-test: no sound (", 0), 0u) << output;
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

TEST_F(WindowFrontendTest, MutedTheSpeakerStaysSilentAndCtrlF8TurnsTheSoundBackOn) {
  // SDL's disk driver writes what it plays to a file: the alert's beeps.
  const std::string sound = (dir / "sound.raw").string();
  const std::vector<std::pair<std::string, std::string>> disk = {{"SDL_AUDIODRIVER", "disk"},
                                                                 {"SDL_DISKAUDIOFILE", sound}};
  StartProgram({"--display=window", "NOFILE.PUT"}, disk);
  EXPECT_EQ(program_->Wait(20s), std::optional<int>(0)) << Read("output.txt");
  const std::string played = Read("sound.raw");
  EXPECT_NE(played.find_first_not_of('\0'), std::string::npos) << "no beep without --mute";

  std::filesystem::remove(sound);
  StartProgram({"--display=window", "--mute", "NOFILE.PUT"}, disk);
  EXPECT_EQ(program_->Wait(20s), std::optional<int>(0)) << Read("output.txt");
  EXPECT_EQ(Read("sound.raw").find_first_not_of('\0'), std::string::npos);

  // The title says the sound is off until Ctrl-F8 turns it on.
  StartProgram({"--display=window", "--mute", Sample("TEST_FT.PUT")});
  const std::string muted = X("xdotool search --sync --onlyvisible --name 'sound off'");
  ASSERT_FALSE(muted.empty()) << Read("output.txt");
  const std::string window = muted.substr(0, muted.find('\n'));
  X("xdotool windowfocus --sync " + window + " key ctrl+F8");
  EXPECT_FALSE(FindWindow().empty()) << "the title still says the sound is off";
  X("xdotool windowfocus --sync " + window + " key Return");
  EXPECT_EQ(program_->Wait(10s), std::optional<int>(0)) << Read("output.txt");
}

TEST_F(WindowFrontendTest, FittedInFullScreenTheFrameFillsTheScreen) {
  // Full screen is the window manager's to grant.
  if (!OnPath("openbox")) GTEST_SKIP() << "openbox is not installed";
  // Openbox runs its start-up command once it manages windows.
  const std::string ready = (dir / "wm-ready").string();
  Child manager(Child::Setup{{"openbox", "--startup", "touch " + e2e::RunTest::Quote(ready)},
                             {{"DISPLAY", display_}},
                             ".",
                             (dir / "wm.log").string()});
  for (const auto end = Clock::now() + 10s; Clock::now() < end && !std::filesystem::exists(ready);)
    std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(std::filesystem::exists(ready)) << Read("wm.log");
  StartProgram({"--display=window", "--scale=fit", "--fullscreen",
                "--keys={at:3000}{shot:shot.png}", Sample("TEST_FT.PUT")});
  const auto shot = WaitForShot("shot.png");
  ASSERT_TRUE(shot) << Read("output.txt");
  const std::string path = (dir / "screen.xwd").string();
  X("xwd -silent -root -out " + e2e::RunTest::Quote(path));
  const auto screen = ParseXwd(Read("screen.xwd"));
  ASSERT_TRUE(screen);
  ASSERT_EQ(screen->width, 1024);
  ASSERT_EQ(screen->height, 768);

  // The 4:3 frame on a 4:3 screen.
  const ShotComparison comparison = CompareWithShot(*screen, *shot);
  EXPECT_GT(comparison.compared, screen->width * screen->height / 4);
  EXPECT_EQ(comparison.wrong, 0) << "of " << comparison.compared;
}

TEST_F(WindowFrontendTest, TheScreenshotKeyWritesTheFrameAsShown) {
  // 4:3 first, then square pixels; each run's screenshot beside its shot.
  for (const char* aspect : {"--aspect=4:3", "--aspect=square"}) {
    std::filesystem::remove(dir / "shot.png");
    StartProgram(
        {"--display=window", aspect, "--keys={at:2500}{shot:shot.png}", Sample("TEST_FT.PUT")});
    const auto shot = WaitForShot("shot.png");
    ASSERT_TRUE(shot) << Read("output.txt");
    const std::string window = FindWindow();
    ASSERT_FALSE(window.empty()) << Read("output.txt");
    X("xdotool windowfocus --sync " + window + " key ctrl+F5");
    const std::string name =
        std::string("picture-test-00") + (aspect == std::string("--aspect=4:3") ? "1" : "2");
    std::optional<PngImage> screenshot;
    for (const auto end = Clock::now() + 10s; !screenshot && Clock::now() < end;) {
      std::this_thread::sleep_for(100ms);
      screenshot = LoadPng((dir / (name + ".png")).string());
    }
    ASSERT_TRUE(screenshot) << aspect << ": " << Read("output.txt");
    X("xdotool windowfocus --sync " + window + " key Return");
    EXPECT_EQ(program_->Wait(10s), std::optional<int>(0)) << Read("output.txt");
    EXPECT_NE(Read("output.txt").find("picture-test: screenshot " + name + ".png\n"),
              std::string::npos)
        << Read("output.txt");

    EXPECT_EQ(screenshot->width, shot->width) << aspect;
    if (aspect == std::string("--aspect=square")) {
      EXPECT_EQ(screenshot->height, shot->height);
      EXPECT_TRUE(screenshot->rgb == shot->rgb) << "the square screenshot is not the shot";
    } else {
      EXPECT_EQ(screenshot->height, shot->width * 3 / 4);
      const ShotComparison comparison = CompareWithShot(*screenshot, *shot);
      EXPECT_GT(comparison.compared, screenshot->width * screenshot->height / 2);
      EXPECT_EQ(comparison.wrong, 0) << "of " << comparison.compared;
    }
  }
}

// Without a display, auto falls back quietly and window is refused before the run.
class NoDisplayTest : public e2e::RunTest {};

TEST_F(NoDisplayTest, AutoFallsBackAndWindowIsRefused) {
  const std::string run = "cd " + Quote(dir.string()) +
                          " && DISPLAY=:31999 WAYLAND_DISPLAY= timeout 20 " + Quote(PT_BINARY);
  const std::string files = " >out.txt 2>err.txt </dev/null";
  int status = std::system(
      (run + " --display=auto --keys={Enter} " + Quote(Sample("TEST_FT.PUT")) + files).c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << Read("err.txt");
  EXPECT_EQ(Read("err.txt"), "");

  status = std::system((run + " --display=window " + Quote(Sample("TEST_FT.PUT")) + files).c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
  const std::string error = Read("err.txt");
  EXPECT_EQ(error.rfind("picture-test: ", 0), 0u) << error;
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
}

}  // namespace
