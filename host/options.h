#pragma once
// What a run is asked for: the display, the key script, the start, and how
// each frontend shows the screen. driver/command_line.h reads it from the
// command line.

#include <optional>
#include <string>
#include <vector>

namespace host {

enum class Display { Auto, Window, Terminal, None };

// How the window shapes a pixel: as a 4:3 monitor stretched the 400 lines of
// text mode, or square.
enum class Aspect { Monitor, Square };

// How a terminal shows the picture: pixels by the protocol it answers to
// (auto), by one named, as symbols, or the whole screen as pixels (frame).
enum class Graphics { Auto, Kitty, Sixel, Symbols, Frame };

// The symbols a terminal draws the picture's cells with: block elements, with
// braille, with sextants (which many fonts lack), or all; auto takes all
// only where the terminal is known to draw sextants itself.
enum class SymbolSet { Auto, Blocks, Braille, Sextants, All };

// The colours a terminal is asked for; auto takes what its environment says.
enum class TerminalColours { Auto, True, Indexed256, Sixteen, Two };

// Which renderer draws the window: SDL's software one unless a GPU does
// better (auto), or either by hand.
enum class RendererChoice { Auto, Software, Gpu };

// A VGA's character cells are 9 dots wide; --dots=8 draws them 8 wide.
inline constexpr int kVgaDots = 9;

struct StartDate {
  int year = 0, month = 0, day = 0;
};

struct Options {
  Display display = Display::Auto;
  std::optional<std::string> keys;
  std::optional<StartDate> date;
  std::optional<std::string> screen;
  bool maxSpeed = false;
  int dots = kVgaDots;
  Aspect aspect = Aspect::Monitor;
  std::optional<int> scale;  // whole window scale; empty: as large as fits the desktop
  // The frame fills the window, at a scale that need not be whole.
  bool scaleToFit = false;
  bool fullScreen = false;
  RendererChoice renderer = RendererChoice::Auto;
  bool mute = false;  // window: no sound until Ctrl-F8
  std::optional<std::string> sound;
  Graphics graphics = Graphics::Auto;
  SymbolSet symbols = SymbolSet::Auto;
  TerminalColours colours = TerminalColours::Auto;
  std::vector<std::string> arguments;  // the program's arguments 1 and 2
};

}  // namespace host
