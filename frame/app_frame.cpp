#include "frame/app_frame.h"

#include "frame/current_dir.h"
#include "input/demo.h"
#include "platform/cp866.h"
#include "platform/machine.h"

namespace frame {

namespace {

using platform::CurrentMachine;

constexpr platform::Cp866Literal kDefaultFooter{"(c) 1993 Авторы ПО"};
constexpr platform::Cp866Literal kDefaultHint{
    "  Enter - исполнить команду, →, ←, ↑, ↓  -  перемещение , ESC - Выход  "};
constexpr std::uint8_t kShade = 0xB2;

// A directory without its trailing separator; the root stays the root.
std::string WithoutTrailingSeparator(std::string dir) {
  if (dir.size() > 1 && dir.back() == kPathSeparator) dir.pop_back();
  return dir;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t last = path.rfind(kPathSeparator);
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

void FrameExit() {
  AppFrameState& frame = AppFrame();
  platform::Machine& machine = CurrentMachine();
  window::ZoomClose(frame.FrameWindow, window::kFrameSingle);
  platform::Console& console = machine.console;
  console.SetWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  console.TextBackground(0);
  console.TextColor(7);
  console.GotoXY(1, platform::kScreenRows);
  console.WriteLn();
  machine.dos.ChangeDirectory(frame.StartDir);  // an error is of no use to report now
  SetSystemDate(frame.StartDate);
  machine.exitProc = frame.PreviousExit;
}

void WriteCentred(window::TextWindow& w, std::uint8_t row, const platform::Text79& text) {
  w.WriteText(CentredColumn(text.Length()), row, text);
}

}  // namespace

AppFrameState& AppFrame() {
  return platform::CurrentMachine().units.Get<AppFrameState>();
}

void InitAppFrame() {
  AppFrameState& frame = AppFrame();
  frame = AppFrameState{};
  frame.FrameFooter = kDefaultFooter;
  frame.FrameHint = kDefaultHint;
}

std::uint8_t CentredColumn(std::size_t length) {
  return static_cast<std::uint8_t>(platform::kScreenColumns / 2 - length / 2);
}

void FrameStartup() {
  AppFrameState& frame = AppFrame();
  platform::Machine& machine = CurrentMachine();
  frame.StartDate = TodayDate();
  const std::string command = machine.dos.ParamStr(1);
  if (command == "Set") input::StartRecording(machine.dos.ParamStr(2));
  if (command == "Demo") input::StartPlayback(machine.dos.ParamStr(2));

  frame.FrameWindow =
      window::MakeWindow(1, 1, platform::kScreenColumns, platform::kScreenRows, 5, 15);
  window::TextWindow& w = *frame.FrameWindow;
  w.FillWindow(kShade, frame.FrameFillBack, frame.FrameFillText);
  w.SetBackColor(5);
  w.SetTextColor(5);
  w.ZoomOpen(window::kFrameBlock);
  w.SetTextColor(7);
  w.DrawFrame(1, 1, platform::kScreenColumns, platform::kScreenRows, window::kScreen,
              window::kFrameSingle);
  w.SetBackColor(5);
  w.SetTextColor(3);
  WriteCentred(w, 2, frame.FrameTitle);
  WriteCentred(w, 23, frame.FrameFooter);
  w.SetTextColor(7);
  WriteCentred(w, platform::kScreenRows, frame.FrameHint);

  if (!frame.FramePrompt.Empty()) {
    DatePrompt();
  } else {
    frame.StartDate = TodayDate();
  }
  frame.StartDir = WithoutTrailingSeparator(CurrentDir());
  frame.ExeDir = WithoutTrailingSeparator(DirectoryOf(machine.dos.ParamStr(0)));
  frame.PreviousExit = machine.exitProc;
  machine.exitProc = FrameExit;
}

}  // namespace frame
