#pragma once
// The application frame: a full-screen window with a shaded background, a
// border, title, footer and key-hint lines; the command words "Set" and
// "Demo"; and at the end of the program the frame closes and the start
// directory and the start date come back.

#include <cstdint>
#include <string>

#include "frame/date_util.h"
#include "platform/fixed_text.h"
#include "platform/program_end.h"
#include "window/text_window.h"

namespace frame {

struct AppFrameState {
  // Settings, set by the application before FrameStartup.
  platform::Text79 FrameTitle;
  platform::Text79 FrameFooter;
  platform::Text79 FrameHint;
  platform::Text79 FramePrompt;
  std::uint8_t FrameFillText = 14;
  std::uint8_t FrameFillBack = 1;

  // Set by FrameStartup. The directories are host paths, kept whole: they
  // are often longer than the 79 characters of a text variable.
  window::WindowPtr FrameWindow;
  PackedDate StartDate = 0;
  std::string StartDir;
  std::string ExeDir;
  platform::ExitProcedure PreviousExit = nullptr;
};

AppFrameState& AppFrame();

// Start-up step: the default settings.
void InitAppFrame();
void FrameStartup();
// Asks for the working date and sets the system date to it for the run.
void DatePrompt();

// Where a text of this length starts so that it stands centred.
std::uint8_t CentredColumn(std::size_t length);

}  // namespace frame
