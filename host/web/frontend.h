#pragma once
// The emulated VGA screen in a web page. The page (the browser, or a stand-in
// in tests) queues what the user does and shows what the program draws; the
// frontend turns one into the PC's keyboard, mouse and clock and the other
// into frames and tones.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/render/renderer.h"
#include "host/script/player.h"
#include "platform/frontend.h"

namespace host {

// One thing that happened on the page, in the order it happened.
struct PageEvent {
  enum class Kind {
    KeyDown,        // code, key, modifiers, repeat
    KeyUp,          // modifiers: the state after the release
    MouseMove,      // dx, dy in page pixels; shownWidth x shownHeight: the screen on the page
    MouseButton,    // button (0 left, 1 right), down
    MouseReleased,  // the page let the pointer go: buttons held are let go
    Stop,           // the page wants the run over, as a break would end it
  };
  Kind kind = Kind::KeyDown;
  std::string code;
  std::string key;
  std::uint16_t modifiers = 0;  // web_modifier bits
  bool repeat = false;
  int dx = 0, dy = 0;
  int shownWidth = 0, shownHeight = 0;
  int button = 0;
  bool down = false;
};

class WebPage {
 public:
  virtual ~WebPage() = default;
  // The events that came; when there are none yet, waits up to timeout for
  // the first, sleeping meanwhile.
  virtual std::vector<PageEvent> TakeEvents(std::chrono::milliseconds timeout) = 0;
  // pixels: size.width x size.height, row by row, bytes R, G, B, A.
  virtual void ShowFrame(std::span<const std::uint32_t> pixels, FrameSize size) = 0;
  // 0 is silence.
  virtual void SetTone(std::uint32_t hertz) = 0;
  // The screen's characters as 25 UTF-8 lines of 80, each time they change,
  // for screen readers and copying.
  virtual void ShowText(const std::string& text) = 0;
};

// The page must outlive the frontend. With a key script, the program's waits
// keep to the frame's pace so the script's {at:MS} actions come on time.
std::unique_ptr<platform::Frontend> MakeWebFrontend(WebPage& page, int dots,
                                                    std::optional<ScriptPlayer> player);

}  // namespace host
