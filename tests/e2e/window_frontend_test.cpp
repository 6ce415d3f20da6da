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

#include "x_support.h"

namespace {

using namespace std::chrono_literals;
using e2e::Clock;

using e2e::Child;
using e2e::LoadPng;
using e2e::OnPath;
using e2e::ParseXwd;
using e2e::PngImage;
using e2e::XwdImage;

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

class WindowFrontendTest : public e2e::XServerTest {
 protected:
  void TearDown() override {
    program_.reset();
    XServerTest::TearDown();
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
      argv.reserve(args.size() + 1);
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
  // The window carries the program's icon, 128 pixels square, for desktops
  // that do not find it by the window's class.
  EXPECT_NE(X("xprop -id " + window + " _NET_WM_ICON").find("Icon (128 x 128)"), std::string::npos);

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
  // Then only the word on the missing picture, after the run.
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 2) << output;
  EXPECT_NE(output.find("\npicture-test: NOFILE.PUT: no such file\n"), std::string::npos) << output;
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

TEST_F(WindowFrontendTest, FullScreenFillsTheScreenAndClosingTheWindowIsSaid) {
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
  StartProgram({"--display=window", "--fullscreen", "--keys={at:3000}{shot:shot.png}",
                Sample("TEST_FT.PUT")});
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

  // The close button (the window manager's request to close) ends the run
  // as a break, and says so.
  const std::string window = FindWindow();
  ASSERT_FALSE(window.empty());
  X(std::string(PT_CLOSE_WINDOW) + " " + window);
  EXPECT_EQ(program_->Wait(10s), std::optional<int>(255)) << Read("output.txt");
  EXPECT_NE(Read("output.txt")
                .find("picture-test: the window was closed, which ends the run as a break does\n"),
            std::string::npos)
      << Read("output.txt");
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
