// The working-date dialog the frame runs at start-up when it has a prompt.

#include "frame/alert_box.h"
#include "frame/app_frame.h"
#include "platform/cp866.h"

namespace frame {

namespace {
constexpr platform::Cp866Literal kEnterDate{"Введите дату ( ДД/ММ/ГГГГ ) :"};
constexpr platform::Cp866Literal kBadDate{"Неверно задана дата"};
}  // namespace

void DatePrompt() {
  AppFrameState& frame = AppFrame();
  frame.StartDate = TodayDate();
  window::WindowPtr dialog = window::MakeWindow(14, 5, 66, 15, 1, 3);
  window::TextWindow& w = *dialog;
  w.SetShadow(3, 0);
  w.SetTextColor(2);
  w.DrawFrame(1, 1, 52, 10, window::kBuffer, window::kFrameDouble);
  w.ShowWindow();
  w.SetTextColor(12);
  w.WriteText(5, 3, frame.FramePrompt);
  w.SetTextColor(7);
  w.WriteText(7, 7, kEnterDate);
  w.SetTextColor(7);
  w.SetEditColors(7, 0);

  PackedDate entered = 0;
  for (;;) {
    // Every pass starts again from today's date; a wrong text is dropped.
    platform::Text79 field = DateToText(TodayDate());
    std::uint8_t key = 0;
    w.EditLine(37, 7, key, 10, field);
    // The text check lets through years DOS does not keep (1900 to 1979,
    // 2100 on); a date DOS refuses is as wrong as any other.
    if (!TextToDate(field, entered) && SetSystemDate(entered)) break;
    Alert(kBadDate);
  }
  window::CloseWindow(dialog);
}

}  // namespace frame
