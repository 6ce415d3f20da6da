#include "host/options.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <iostream>

namespace host {

namespace {

std::optional<StartDate> ParseDate(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  const std::chrono::year_month_day ymd{std::chrono::year(y),
                                        std::chrono::month(static_cast<unsigned>(m)),
                                        std::chrono::day(static_cast<unsigned>(d))};
  // The emulated DOS keeps dates from 1980 to 2099 only.
  if (!ymd.ok() || y < 1980 || y > 2099) return std::nullopt;
  return StartDate{y, m, d};
}

}  // namespace

ParseResult ParseOptions(int argc, const char* const* argv) {
  CLI::App app{"Shows a 1-bit picture on an emulated 80x25 VGA text screen.", "picture-test"};
  app.set_version_flag("--version", std::string(PT_VERSION));
  app.prefix_command();  // the first argument that is not an option ends the options

  Options options;
  std::string display = "auto", date, speed, aspect = "4:3", graphics = "auto", colours = "auto";
  app.add_option("--display", display, "auto, window, terminal or none")
      ->check(CLI::IsMember({"auto", "window", "terminal", "none"}));
  app.add_option("--keys", options.keys, "key script to drive the run");
  app.add_option("--date", date, "virtual DOS date at start, YYYY-MM-DD");
  app.add_option("--screen", options.screen, "4000-byte screen image to start from");
  app.add_option("--speed", speed, "max: video writes cost no emulated time")
      ->check(CLI::IsMember({"max"}));
  app.add_option("--dots", options.dots, "character cell width, 8 or 9")
      ->check(CLI::IsMember({8, 9}));
  app.add_option("--aspect", aspect, "window pixels shaped as on a 4:3 monitor, or square")
      ->check(CLI::IsMember({"4:3", "square"}));
  app.add_option("--scale", options.scale, "whole window scale (default: as large as fits)")
      ->check(CLI::Range(1, 16));
  app.add_option("--sound", options.sound, "write what the speaker plays to a WAV file");
  app.add_option("--graphics", graphics,
                 "terminal: auto (pixels where the terminal shows them), kitty, sixel, symbols, "
                 "or frame (the whole screen as pixels)")
      ->check(CLI::IsMember({"auto", "kitty", "sixel", "symbols", "frame"}));
  app.add_option("--colors", colours, "terminal colours: auto, true, 256, 16 or 2")
      ->check(CLI::IsMember({"auto", "true", "256", "16", "2"}));
  app.footer("Arguments: [PICTURE.PUT] or Set|Demo FILE. A bare -- ends the options.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return {std::nullopt, 0};
  } catch (const CLI::CallForVersion&) {
    std::cout << "picture-test " << PT_VERSION << "\n";
    return {std::nullopt, 0};
  } catch (const CLI::ParseError& error) {
    std::cerr << "picture-test: " << error.what() << "\n";
    return {std::nullopt, 2};
  }

  options.display = display == "window"     ? Display::Window
                    : display == "terminal" ? Display::Terminal
                    : display == "none"     ? Display::None
                                            : Display::Auto;
  options.maxSpeed = speed == "max";
  options.aspect = aspect == "square" ? Aspect::Square : Aspect::Monitor;
  options.graphics = graphics == "kitty"     ? Graphics::Kitty
                     : graphics == "sixel"   ? Graphics::Sixel
                     : graphics == "symbols" ? Graphics::Symbols
                     : graphics == "frame"   ? Graphics::Frame
                                             : Graphics::Auto;
  options.colours = colours == "true"  ? TerminalColours::True
                    : colours == "256" ? TerminalColours::Indexed256
                    : colours == "16"  ? TerminalColours::Sixteen
                    : colours == "2"   ? TerminalColours::Two
                                       : TerminalColours::Auto;
  if (!date.empty()) {
    options.date = ParseDate(date);
    if (!options.date) {
      std::cerr << "picture-test: --date: expected YYYY-MM-DD between 1980 and 2099, got " << date
                << "\n";
      return {std::nullopt, 2};
    }
  }
  options.arguments = app.remaining();
  if (!options.arguments.empty()) {
    const std::string& first = options.arguments.front();
    if (first == "--") {
      options.arguments.erase(options.arguments.begin());
    } else if (first.size() > 1 && first[0] == '-') {
      std::cerr << "picture-test: unknown option " << first << " (see --help)\n";
      return {std::nullopt, 2};
    }
  }
  if (options.arguments.size() > 2) {
    std::cerr << "picture-test: at most two arguments, got " << options.arguments.size() << "\n";
    return {std::nullopt, 2};
  }
  return {options, 0};
}

}  // namespace host
