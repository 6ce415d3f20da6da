#include "host/web/browser/browser_page.h"

#include <emscripten.h>

#include <array>

// The page's script keeps `Module.page`; these reach it. Event kinds and the
// order of the numbers are the ones page.js writes.

// Returns at once when events are waiting, else when one comes or the time is up.
EM_JS(void, pt_page_wait, (int milliseconds), {
  Asyncify.handleSleep(function(wakeUp) { Module.page.waitForEvents(milliseconds, wakeUp); });
});

// Writes the oldest event and returns 1, or returns 0 when there is none.
EM_JS(int, pt_page_next_event, (int* numbers, char* code, int codeSize, char* key, int keySize), {
  const event = Module.page.nextEvent();
  if (!event) return 0;
  HEAP32.set(event.numbers, numbers >> 2);
  stringToUTF8(event.code || "", code, codeSize);
  stringToUTF8(event.key || "", key, keySize);
  return 1;
});

EM_JS(void, pt_page_show_frame, (const void* pixels, int width, int height), {
  Module.page.showFrame(HEAPU8.subarray(pixels, pixels + width * height * 4), width, height);
});

EM_JS(void, pt_page_tone, (int hertz), { Module.page.setTone(hertz); });

EM_JS(void, pt_page_text, (const char* text), { Module.page.showText(UTF8ToString(text)); });

EM_JS(void, pt_page_report, (const char* message), { Module.page.report(UTF8ToString(message)); });

namespace host {

namespace {

enum EventNumber { kKind, kModifiers, kRepeat, kDx, kDy, kWidth, kHeight, kButton, kDown, kCount };

PageEvent::Kind KindOf(int number) {
  switch (number) {
    case 1:
      return PageEvent::Kind::KeyDown;
    case 2:
      return PageEvent::Kind::KeyUp;
    case 3:
      return PageEvent::Kind::MouseMove;
    case 4:
      return PageEvent::Kind::MouseButton;
    case 5:
      return PageEvent::Kind::MouseReleased;
    default:
      return PageEvent::Kind::Stop;
  }
}

}  // namespace

std::vector<PageEvent> BrowserPage::TakeEvents(std::chrono::milliseconds timeout) {
  if (timeout.count() > 0) pt_page_wait(static_cast<int>(timeout.count()));
  std::vector<PageEvent> events;
  std::array<int, kCount> numbers{};
  std::array<char, 64> code{};
  std::array<char, 64> key{};
  while (pt_page_next_event(numbers.data(), code.data(), static_cast<int>(code.size()), key.data(),
                            static_cast<int>(key.size())) != 0) {
    PageEvent event;
    event.kind = KindOf(numbers[kKind]);
    event.modifiers = static_cast<std::uint16_t>(numbers[kModifiers]);
    event.repeat = numbers[kRepeat] != 0;
    event.dx = numbers[kDx];
    event.dy = numbers[kDy];
    event.shownWidth = numbers[kWidth];
    event.shownHeight = numbers[kHeight];
    event.button = numbers[kButton];
    event.down = numbers[kDown] != 0;
    event.code = code.data();
    event.key = key.data();
    events.push_back(std::move(event));
  }
  return events;
}

void BrowserPage::ShowFrame(std::span<const std::uint32_t> pixels, FrameSize size) {
  pt_page_show_frame(pixels.data(), size.width, size.height);
}

void BrowserPage::SetTone(std::uint32_t hertz) {
  pt_page_tone(static_cast<int>(hertz));
}

void BrowserPage::ShowText(const std::string& text) {
  pt_page_text(text.c_str());
}

void ReportToPage(const std::string& message) {
  pt_page_report(message.c_str());
}

}  // namespace host
