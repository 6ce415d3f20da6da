#include "host/desktop/frontend.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "files/output_file.h"
#include "host/desktop/keys.h"
#include "host/desktop/mouse.h"
#include "host/desktop/screenshot.h"
#include "host/desktop/sdl_video.h"
#include "host/desktop/speaker.h"
#include "host/desktop/window_screen.h"
#include "host/display_names.h"
#include "host/frame_presenter.h"
#include "host/realtime_frontend.h"
#include "host/render/blink.h"
#include "host/render/png.h"
#include "host/render/renderer.h"
#include "host/script/screen_capture.h"
#include "platform/cp866.h"
#include "platform/machine.h"
#include "platform/program_end.h"

namespace host {

namespace {

constexpr const char* kTitle = "picture-test";

bool Tracing() {
  const char* trace = std::getenv("PT_TRACE_PRESENT");
  return trace != nullptr && *trace != '\0';
}

class WindowFrontend final : public RealTimeFrontend {
 public:
  WindowFrontend(const Options& options, std::optional<ScriptPlayer> player)
      : RealTimeFrontend(std::move(player)),
        aspect_(options.aspect),
        scripted_(options.keys.has_value()),
        muted_(options.mute),
        presenter_(options.dots) {
    screen_.emplace(presenter_.Size(), options);
    if (muted_) ShowState();
  }

  // A script's {at:MS} wants the frame's pace; a person waits as long as
  // nothing on the screen changes.
  void WaitForInput(platform::Machine& machine) override {
    PumpEvents(machine, scripted_ ? kFrame : IdleWait(machine));
  }

  void SpeakerChanged(platform::Machine& machine) override {
    const std::uint32_t hertz = muted_ ? 0 : machine.speaker.Hertz();
    // The sound device is opened for the first tone: a program that never
    // beeps starts faster and leaves the device alone.
    if (!speaker_ && hertz != 0) {
      speaker_.emplace();
      if (!speaker_->HasDevice()) {
        std::fprintf(stderr, "picture-test: no sound (%s); the run goes on without it\n",
                     speaker_->Failure().c_str());
      }
    }
    if (speaker_) speaker_->SetHertz(hertz);
  }

 protected:
  void PumpEvents(platform::Machine& machine, std::chrono::milliseconds timeout) override;
  void Present(platform::Machine& machine) override;
  void Finish(platform::Machine& machine) override;

 private:
  void Handle(platform::Machine& machine, const SDL_Event& event);
  void KeyDown(platform::Machine& machine, const SDL_KeyboardEvent& key);
  void TypeText(platform::Machine& machine, std::string_view utf8);
  void WindowChanged(platform::Machine& machine, const SDL_WindowEvent& window);
  void UpdateFlags(platform::Machine& machine, std::uint16_t modifiers);
  void ReleaseMouse(platform::Machine& machine);
  void ToggleMute(platform::Machine& machine);
  void TakeScreenshot();
  // The title tells what the window's own keys have changed, and for a
  // moment what a screenshot became.
  void ShowState();
  void ShowNote(const std::string& note);
  void TraceFrame();
  void Trace(const char* what) const;
  std::chrono::milliseconds IdleWait(const platform::Machine& machine) const;

  SdlVideo video_;
  Aspect aspect_;
  // A key script times its actions by the frame: the program's waits keep to it.
  bool scripted_;
  bool muted_;
  // PT_TRACE_PRESENT set: keys and frames are traced on stderr for the benchmarks.
  bool tracing_ = Tracing();
  std::optional<WindowScreen> screen_;
  std::optional<WindowSpeaker> speaker_;
  WindowMouse mouse_;

  FramePresenter presenter_;
  bool everShown_ = false;
  bool contentShown_ = false;  // traced only
  bool redraw_ = false;
  bool deferred_ = false;  // a frame may be waiting for the display's next refresh
  std::chrono::steady_clock::time_point lastShown_{};

  std::string note_;
  std::chrono::steady_clock::time_point noteUntil_{};
  static constexpr std::chrono::seconds kNoteTime{2};
  // The close button was pressed: the quit that follows is the user's.
  bool closing_ = false;

  // The character a key types comes with the text event after its key event.
  bool textWanted_ = true;
  std::uint8_t textScan_ = 0;
  bool insertOn_ = false;
};

void WindowFrontend::PumpEvents(platform::Machine& machine, std::chrono::milliseconds timeout) {
  if (!screen_) return;
  if (speaker_) speaker_->Idle();
  SDL_Event event;
  int got = timeout.count() > 0 ? SDL_WaitEventTimeout(&event, static_cast<int>(timeout.count()))
                                : SDL_PollEvent(&event);
  while (got != 0) {
    Handle(machine, event);
    got = SDL_PollEvent(&event);
  }
  if (!note_.empty() && std::chrono::steady_clock::now() >= noteUntil_) {
    note_.clear();
    ShowState();
  }
}

void WindowFrontend::Present(platform::Machine& machine) {
  if (!screen_) return;
  const auto now = std::chrono::steady_clock::now();
  deferred_ = everShown_ && now - lastShown_ < screen_->RefreshPeriod();
  if (deferred_) return;
  // The first frame, and the first after a device reset (Forget), is always new
  // to the presenter, so the fresh textures are always filled.
  if (presenter_.Update(machine.video, machine.clock.Microseconds())) {
    screen_->Show(presenter_.Frame());
    TraceFrame();
  } else if (redraw_) {
    screen_->Redraw();
  } else {
    return;
  }
  everShown_ = true;
  redraw_ = false;
  lastShown_ = now;
}

std::chrono::milliseconds WindowFrontend::IdleWait(const platform::Machine& machine) const {
  if (deferred_) return kFrame;
  const auto limit = static_cast<std::uint64_t>(std::chrono::microseconds(kIdleWait).count());
  const std::uint64_t turn =
      MicrosecondsToNextTurn(machine.clock.Microseconds(), presenter_.Blinking(), limit);
  return std::chrono::milliseconds((turn + 999) / 1000);
}

void WindowFrontend::TraceFrame() {
  if (!tracing_) return;
  if (!everShown_) std::fprintf(stderr, "picture-test: renderer: %s\n", screen_->RendererName());
  Trace(everShown_ ? "frame shown" : "first frame shown");
  // The first frame a person sees the program in: more lit than a blank
  // start screen's cursor.
  if (!contentShown_) {
    const auto frame = presenter_.Frame();
    constexpr std::ptrdiff_t kCursorPixels = 9 * 16;
    contentShown_ = std::count_if(frame.begin(), frame.end(), [](std::uint32_t pixel) {
                      return (pixel & 0x00FFFFFFu) != 0;
                    }) > kCursorPixels;
    if (contentShown_) Trace("first content shown");
  }
}

void WindowFrontend::Trace(const char* what) const {
  // For measuring start-up and the time from a key to the screen: the wall
  // time of each key and of each new frame in the window.
  if (!tracing_) return;
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(since).count();
  std::fprintf(stderr, "picture-test: %s at %lld.%06lld\n", what,
               static_cast<long long>(micro / 1'000'000),
               static_cast<long long>(micro % 1'000'000));
}

void WindowFrontend::Finish(platform::Machine& machine) {
  mouse_.Release(machine.mouse);
  speaker_.reset();
  screen_.reset();
  video_.Quit();
  // What the program left on its screen (a report, often) outlives the
  // window in the terminal it was started from.
  if (isatty(STDOUT_FILENO) != 0) {
    const std::string kept = KeptScreenLines(machine);
    std::fwrite(kept.data(), 1, kept.size(), stdout);
    std::fflush(stdout);
  }
}

void WindowFrontend::Handle(platform::Machine& machine, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // A signal comes as a quit too; only the close button says so.
      if (closing_) {
        std::fprintf(stderr,
                     "picture-test: the window was closed, which ends the run as a break does\n");
      }
      // The exit procedures still run in the open window.
      EndAsBreak();
      return;
    case SDL_KEYDOWN:
      KeyDown(machine, event.key);
      return;
    case SDL_KEYUP:
      UpdateFlags(machine, event.key.keysym.mod);
      return;
    case SDL_TEXTINPUT:
      TypeText(machine, event.text.text);
      return;
    case SDL_WINDOWEVENT:
      WindowChanged(machine, event.window);
      return;
    case SDL_RENDER_TARGETS_RESET:
      redraw_ = true;
      return;
    case SDL_RENDER_DEVICE_RESET:
      screen_->RecreateTextures();
      presenter_.Forget();
      everShown_ = false;
      return;
    default: {
      const bool captured = mouse_.Captured();
      mouse_.Handle(event, screen_->Shown(), machine.mouse);
      if (mouse_.Captured() != captured) ShowState();
      return;
    }
  }
}

void WindowFrontend::KeyDown(platform::Machine& machine, const SDL_KeyboardEvent& key) {
  const auto modifiers = static_cast<std::uint16_t>(key.keysym.mod);
  const SDL_Scancode code = key.keysym.scancode;
  Trace("key");
  UpdateFlags(machine, modifiers);
  textWanted_ = false;
  // The window's own keys reach no program.
  const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
  if (enter && (modifiers & KMOD_ALT) != 0 && (modifiers & (KMOD_CTRL | KMOD_SHIFT)) == 0) {
    if (key.repeat == 0) screen_->ToggleFullScreen();
    return;
  }
  if (code == SDL_SCANCODE_F10 && (modifiers & KMOD_CTRL) != 0) {
    ReleaseMouse(machine);
    return;
  }
  if (code == SDL_SCANCODE_F5 && (modifiers & KMOD_CTRL) != 0) {
    if (key.repeat == 0) TakeScreenshot();
    return;
  }
  if (code == SDL_SCANCODE_F8 && (modifiers & KMOD_CTRL) != 0) {
    if (key.repeat == 0) ToggleMute(machine);
    return;
  }
  const platform::KeyPress press = MapKeyDown(code, modifiers);
  if (press.togglesInsert && key.repeat == 0) {
    insertOn_ = !insertOn_;
    UpdateFlags(machine, modifiers);
  }
  textWanted_ = press.typesText;
  textScan_ = press.textScan;
  if (press.stroke) machine.keyboard.Push(*press.stroke);
}

void WindowFrontend::TypeText(platform::Machine& machine, std::string_view utf8) {
  if (!textWanted_) return;
  std::vector<char32_t> characters;
  for (std::size_t pos = 0; pos < utf8.size();)
    characters.push_back(platform::DecodeUtf8(utf8, pos));
  // Only a single character surely came from the key pressed.
  const std::uint8_t scan = characters.size() == 1 ? textScan_ : 0;
  for (const char32_t character : characters) {
    if (const auto key = platform::KeyForText(character, scan)) machine.keyboard.Push(*key);
  }
}

void WindowFrontend::WindowChanged(platform::Machine& machine, const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
      redraw_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      mouse_.LetButtonsGo(machine.mouse);
      UpdateFlags(machine, static_cast<std::uint16_t>(SDL_GetModState()));
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      UpdateFlags(machine, static_cast<std::uint16_t>(SDL_GetModState()));
      break;
    case SDL_WINDOWEVENT_CLOSE:
      closing_ = true;
      break;
    default:
      break;
  }
}

void WindowFrontend::UpdateFlags(platform::Machine& machine, std::uint16_t modifiers) {
  const platform::ShiftFlags flags = KeyboardFlagsFor(modifiers, insertOn_);
  machine.bios.SetByte(platform::bios_offset::kKeyboardFlags1, flags.flags1);
  machine.bios.SetByte(platform::bios_offset::kKeyboardFlags2, flags.flags2);
}

void WindowFrontend::ReleaseMouse(platform::Machine& machine) {
  if (!mouse_.Captured()) return;
  mouse_.Release(machine.mouse);
  ShowState();
}

void WindowFrontend::ToggleMute(platform::Machine& machine) {
  muted_ = !muted_;
  // A tone already playing stops, or sounds on from here.
  SpeakerChanged(machine);
  ShowState();
}

void WindowFrontend::TakeScreenshot() {
  // The frame on the screen now, whatever the program has written since.
  if (!everShown_) return;
  const FrameSize frame = presenter_.Size();
  std::filesystem::path path;
  try {
    path = ReserveScreenshotName(ScreenshotFolders("."));
    const std::vector<std::uint32_t> shown = FrameAsShown(presenter_.Frame(), frame, aspect_);
    files::WriteWholeFile(
        path.string(), EncodePng(shown, frame.width, static_cast<int>(shown.size()) / frame.width));
    // In the current folder by its name; elsewhere by where it went.
    const std::string named =
        path.parent_path() == "." ? path.filename().string() : path.lexically_normal().string();
    std::fprintf(stderr, "picture-test: screenshot %s\n", named.c_str());
    ShowNote("saved " + named);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "picture-test: no screenshot: %s\n", error.what());
    ShowNote(std::string("no screenshot: ") + error.what());
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove(path, ignored);
  }
}

void WindowFrontend::ShowNote(const std::string& note) {
  note_ = note;
  noteUntil_ = std::chrono::steady_clock::now() + kNoteTime;
  ShowState();
}

void WindowFrontend::ShowState() {
  std::string title = kTitle;
  if (!note_.empty()) title += ": " + note_;
  if (mouse_.Captured()) title += " (Ctrl-F10 releases the mouse)";
  if (muted_) title += " [sound off: Ctrl-F8]";
  screen_->SetTitle(title.c_str());
}

}  // namespace

bool WindowDisplayAvailable() {
  if (DisplayDrivers().empty()) return false;
  SetVideoHints();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // A display that takes no window is no use either.
  SDL_Window* probe = SDL_CreateWindow(kTitle, 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (probe == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_DestroyWindow(probe);
  // The connection stays open for the window frontend made next: an X server
  // whose last client leaves resets, and would refuse the window meanwhile.
  return true;
}

std::unique_ptr<platform::Frontend> MakeWindowFrontend(const Options& options,
                                                       std::optional<ScriptPlayer> player) {
  return std::make_unique<WindowFrontend>(options, std::move(player));
}

}  // namespace host
