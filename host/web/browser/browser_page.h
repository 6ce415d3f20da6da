#pragma once
// The web page as the browser shows it: the page's script (page.js) keeps the
// events and draws the frames; this reaches it from the WebAssembly module.

#include "host/web/frontend.h"

namespace host {

class BrowserPage final : public WebPage {
 public:
  // Sleeps through Asyncify: the browser goes on with its work meanwhile.
  std::vector<PageEvent> TakeEvents(std::chrono::milliseconds timeout) override;
  void ShowFrame(std::span<const std::uint32_t> pixels, FrameSize size) override;
  void SetTone(std::uint32_t hertz) override;
  void ShowText(const std::string& text) override;
};

// One line for the page to show, such as why a run could not start.
void ReportToPage(const std::string& message);

}  // namespace host
