#include "frame/alert_box.h"

#include "platform/machine.h"
#include "window/text_window.h"

namespace frame {

namespace {
constexpr std::size_t kMaxShown = 55;  // keeps the box on the screen
constexpr int kTones = 8;
}  // namespace

void Alert(std::string_view text) {
  const std::string_view shown = text.substr(0, kMaxShown);
  const auto length = static_cast<std::uint8_t>(shown.size());
  window::WindowPtr box =
      window::MakeWindow(20, 19, static_cast<std::uint8_t>(length + 25), 22, 4, 15);
  box->SetShadow(0, 0);
  box->SetTextColor(143);  // blinking bright white on red
  box->DrawFrame(1, 1, static_cast<std::uint8_t>(length + 5), 3, window::kBuffer,
                 window::kFrameSingle);
  box->SetTextColor(15);
  box->PutText(3, 2, shown);
  box->ShowWindow();

  platform::Machine& machine = platform::CurrentMachine();
  for (int i = 1; i <= kTones; ++i) {
    machine.Sound(static_cast<std::uint32_t>(900 - 8 * i));
    machine.Delay(100);
    machine.NoSound();
    machine.Delay(50);
  }
  machine.Delay(1500);
  window::CloseWindow(box);
}

}  // namespace frame
