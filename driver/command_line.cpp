/*
 * Turns the command line into host::Options or an exit code. ParseOptions answers --version before
 * building anything, registers each option with CLI11 (checks confine the choice options to their
 * listed words), refuses empty option values before parsing, and after parsing maps the chosen
 * words to enums, converts the scale, validates the date and argument count, and resolves the key
 * script. The ParseResult holds options and 0 to run, or no options with 0 after help or version,
 * or 2 after a refusal printed on stderr.
 */
#include "driver/command_line.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "cli/option_errors.h"
#include "driver/key_script_file.h"
#include "files/printable_name.h"
#include "host/script/key_script.h"

namespace driver {

using host::Aspect;
using host::Display;
using host::Graphics;
using host::KeyNames;
using host::Options;
using host::RendererChoice;
using host::StartDate;
using host::TerminalColours;

namespace {

// What each option takes, for the line that refuses a wrong one.
constexpr cli::OptionTakes kTakes[] = {
    {"--display", "auto, window, terminal or none"},
    {"--keys", "a key script, or @FILE"},
    {"--date", "a date, YYYY-MM-DD"},
    {"--screen", "a 4000-byte screen image"},
    {"--speed", "max"},
    {"--dots", "8 or 9"},
    {"--aspect", "4:3 or square"},
    {"--scale", "a whole number from 1 to 16, or fit"},
    {"--sound", "the name of a WAV file to write"},
    {"--graphics", "auto, kitty, sixel, symbols or frame"},
    {"--colors", "auto, true, 256, 16 or 2"},
    {"--symbols", "auto, blocks, braille, sextants or all"},
    {"--renderer", "auto, software or gpu"},
};

std::optional<StartDate> ParseDate(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The date must be exactly YYYY-MM-DD: a character after it fills tail and makes sscanf return
  // 4. Since %4d reads at most four digits, 20245-01-01 leaves 5 where - is expected and returns
  // 1, while 2024-02-30 parses but fails ok().
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  const std::chrono::year_month_day ymd{std::chrono::year(y),
                                        std::chrono::month(static_cast<unsigned>(m)),
                                        std::chrono::day(static_cast<unsigned>(d))};
  // The emulated DOS keeps dates from 1980 to 2099 only.
  if (!ymd.ok() || y < 1980 || y > 2099) return std::nullopt;
  return StartDate{y, m, d};
}

// Whether --version stands among the options. It is answered before the
// parser is built, which is most of what printing the version would cost.
bool AsksForVersion(int argc, const char* const* argv) {
  // Everything after a bare -- is an argument, so a picture named --version there is not taken for
  // the option.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "--version") return true;
  }
  return false;
}

// Words of text in lines of at most 79 characters, each line begun by indent.
std::string Wrapped(const std::string& text, const std::string& indent) {
  constexpr std::size_t kWidth = 79;
  std::string out, line = indent;
  std::istringstream words(text);
  std::string word;
  // A word starts a new line only when the current line already holds a word, so a word longer
  // than the width stands alone on an overlong line rather than being cut or leaving an empty
  // line.
  while (words >> word) {
    // With a 17-space indent and a 60-character line, a 3-letter word makes 64 and fits, while a
    // 20-letter word would make 81 and moves to the next line.
    if (line.size() > indent.size() && line.size() + 1 + word.size() > kWidth) {
      out += line + "\n";
      line = indent;
    }
    if (line.size() > indent.size()) line += ' ';
    line += word;
  }
  return out + line + "\n";
}

std::string HelpFooter() {
  // The key names are wrapped with a 17-space indent, the column where the other descriptions
  // start, so the list lines up whatever names KeyNames returns.
  return "Options may stand anywhere on the line; a bare -- ends them.\n"
         "Window keys: Ctrl-F5 screenshot (picture-test-NNN.png in the current folder), Ctrl-F8\n"
         "sound off/on, Alt-Enter full screen, Ctrl-F10 releases the mouse.\n"
         "\n"
         "Arguments: PICTURE.PUT to show (default TEST_FT.PUT in the current folder; names\n"
         "are case-sensitive), or Set FILE / Demo FILE (see the manual page).\n"
         "\n"
         "Key script (--keys): keys and actions, taken in order. The script moves on each\n"
         "time the program asks for a key that is not waiting: it carries out the\n"
         "actions it has reached, then types its next key.\n"
         "  a, 7, Ж        that character's key (Cyrillic as its CP866 code)\n"
         "  {{ }}          the braces themselves\n"
         "  {NAME}         a named key; names are not case-sensitive:\n" +
         Wrapped(KeyNames(), "                 ") +
         "                 Shift-, Ctrl- and Alt- go before a name or a character:\n"
         "                 {Shift-F1} {Ctrl-Up} {Alt-X}\n"
         "  {wait:MS}      let MS emulated milliseconds pass\n"
         "  {at:MS}        hold until the emulated clock reads MS, then run the actions\n"
         "                 after it at that moment\n"
         "  {dump:PATH}    write the screen as a 4000-byte image\n"
         "  {text:PATH}    write the screen as 25 lines of UTF-8 text\n"
         "  {shot:PATH}    write the screen as a PNG, as shown\n"
         "  {vga:PATH}     write the palette, font blocks and cursor as JSON\n"
         "  {type:TEXT}    type the keys of TEXT at once, ahead of the program\n"
         "  {move:DX,DY}   move the mouse; {ldown} {lup} {rdown} {rup} work its buttons\n"
         "Actions after the last key run on the screen the program leaves. Headless\n"
         "runs answer a key request past the end of the script with Esc after one\n"
         "emulated second. PATH - is standard output, for one writer only.\n"
         "--keys=@FILE reads the script from FILE (@- from standard input); @@ types an @.\n"
         "Example: picture-test --display=none --keys='{shot:s.png}{Enter}' SPHERE.PUT\n"
         "\n"
         "Exit status:\n"
         "  0    the program ended, also after the \"no picture file\" alert\n"
         "  1    a demonstration file (Set, Demo) could not be made, opened, written or read\n"
         "  2    a bad option or key script, nothing to show the screen on, a --screen or\n"
         "       --sound file that cannot be used, or a capture that could not be written\n"
         "  203  the program ran out of memory (reported as Runtime error 203)\n"
         "  255  a break: Ctrl-\\ or a signal in a terminal, or the window closed\n";
}

}  // namespace

ParseResult ParseOptions(int argc, const char* const* argv) {
  // Checked before the parser exists, so --version wins even over options that would be refused,
  // and exits with 0.
  if (AsksForVersion(argc, argv)) {
    std::cout << "picture-test " << PT_VERSION << "\n";
    return {std::nullopt, 0};
  }
  CLI::App app{"Shows a 1-bit picture on an emulated 80x25 VGA text screen.", "picture-test"};
  app.add_flag("--version")->description("print the version and exit");  // for the help text

  Options options;
  // Choice options are read as words and turned into enums after parsing; these defaults are what
  // an option left off the line yields.
  std::string display = "auto", date, speed, aspect = "4:3", graphics = "auto", colours = "auto",
              symbols = "auto";
  app.add_option("--display", display, "auto, window, terminal or none")
      ->check(CLI::IsMember({"auto", "window", "terminal", "none"}));
  app.add_option("--keys", options.keys, "key script to drive the run, or @FILE to read one");
  app.add_option("--date", date, "virtual DOS date at start, YYYY-MM-DD");
  app.add_option("--screen", options.screen, "4000-byte screen image to start from");
  app.add_option("--speed", speed, "max: video writes cost no emulated time")
      ->check(CLI::IsMember({"max"}));
  app.add_option("--dots", options.dots, "character cell width, 8 or 9")
      ->check(CLI::IsMember({8, 9}));
  app.add_option("--aspect", aspect, "window pixels shaped as on a 4:3 monitor, or square")
      ->check(CLI::IsMember({"4:3", "square"}));
  // Stays empty when --scale is not given, which leaves options.scale untouched.
  std::string scale;
  app.add_option("--scale", scale,
                 "window scale: a whole number 1-16 (default: as large as fits), or fit: fill the "
                 "window, sharp at any size")
      ->check([](const std::string& text) -> std::string {
        // stoi throws for text without a leading number, leaving value and used at 0. used must
        // cover the whole text, so 3x is refused while 12 passes, and empty text fails the range.
        if (text == "fit") return "";
        int value = 0;
        std::size_t used = 0;
        try {
          value = std::stoi(text, &used);
        } catch (const std::exception&) {
        }
        if (used == text.size() && value >= 1 && value <= 16) return "";
        return "expected a whole number from 1 to 16, or fit";
      });
  app.add_flag("--fullscreen", options.fullScreen, "window: start full screen (Alt-Enter toggles)");
  app.add_option("--sound", options.sound, "write what the speaker plays to a WAV file");
  app.add_option("--graphics", graphics,
                 "terminal: auto (pixels where the terminal shows them), kitty, sixel, symbols, "
                 "or frame (the whole screen as pixels)")
      ->check(CLI::IsMember({"auto", "kitty", "sixel", "symbols", "frame"}));
  app.add_option("--symbols", symbols,
                 "terminal: the symbols picture cells are drawn with: auto (sextants only where "
                 "the terminal draws them itself), blocks, braille, sextants or all")
      ->check(CLI::IsMember({"auto", "blocks", "braille", "sextants", "all"}));
  app.add_option("--colors", colours, "terminal colours: auto, true, 256, 16 or 2")
      ->check(CLI::IsMember({"auto", "true", "256", "16", "2"}));
  std::string renderer = "auto";
  app.add_option("--renderer", renderer,
                 "window drawing: auto (the GPU's, unless OpenGL runs on the CPU), software or gpu")
      ->check(CLI::IsMember({"auto", "software", "gpu"}));
  app.add_flag("--mute", options.mute,
               "no sound (in the window until Ctrl-F8 turns it on; in a terminal, no bell either)");
  // A vector option takes any number of arguments; the limit of two is checked after parsing.
  app.add_option("ARGUMENTS", options.arguments, "[PICTURE.PUT] or Set|Demo FILE");
  app.footer(HelpFooter());

  // An option that cli::OptionWithEmptyValue reports as given an empty value is refused before
  // CLI11 parses, with exit code 2.
  if (const auto name = cli::OptionWithEmptyValue(app, argc, argv)) {
    std::cerr << "picture-test: " << cli::EmptyValueLine(*name, "picture-test") << "\n";
    return {std::nullopt, 2};
  }
  // --help prints to standard output and ends the run with 0; any other parse error gets one
  // refusal line, built with kTakes to say what the option takes, and exit code 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return {std::nullopt, 0};
  } catch (const CLI::ParseError& error) {
    std::cerr << "picture-test: " << cli::RefusalLine(error, "picture-test", kTakes, argc, argv)
              << "\n";
    return {std::nullopt, 2};
  }

  // The IsMember checks admit only the listed words, so each final branch is reached only by the
  // default auto.
  options.display = display == "window"     ? Display::Window
                    : display == "terminal" ? Display::Terminal
                    : display == "none"     ? Display::None
                                            : Display::Auto;
  options.maxSpeed = speed == "max";
  options.aspect = aspect == "square" ? Aspect::Square : Aspect::Monitor;
  options.symbols = symbols == "blocks"     ? host::SymbolSet::Blocks
                    : symbols == "braille"  ? host::SymbolSet::Braille
                    : symbols == "sextants" ? host::SymbolSet::Sextants
                    : symbols == "all"      ? host::SymbolSet::All
                                            : host::SymbolSet::Auto;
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
  options.scaleToFit = scale == "fit";
  // stoi cannot fail here, because the check admitted only fit or a whole number from 1 to 16.
  if (!scale.empty() && !options.scaleToFit) options.scale = std::stoi(scale);
  options.renderer = renderer == "software" ? RendererChoice::Software
                     : renderer == "gpu"    ? RendererChoice::Gpu
                                            : RendererChoice::Auto;
  // An empty date means none was given, which leaves options.date unset.
  if (!date.empty()) {
    options.date = ParseDate(date);
    if (!options.date) {
      // The refused text is passed through PrintableName before it is echoed, since it is the raw
      // value from the command line.
      std::cerr << "picture-test: --date takes a date YYYY-MM-DD from 1980 to 2099, not "
                << files::PrintableName(date) << "; see picture-test --help\n";
      return {std::nullopt, 2};
    }
  }
  // More than two cannot be a picture alone, or Set or Demo with a file.
  if (options.arguments.size() > 2) {
    std::cerr << "picture-test: at most two arguments (a picture, or Set or Demo and a file), got "
              << options.arguments.size() << "; see picture-test --help\n";
    return {std::nullopt, 2};
  }
  if (options.keys) {
    try {
      // The value is replaced by the script KeyScriptFromValue returns, which for @FILE is read
      // from that file; its runtime_error ends the run with exit code 2.
      options.keys = KeyScriptFromValue(*options.keys);
    } catch (const std::runtime_error& error) {
      std::cerr << "picture-test: " << error.what() << "\n";
      return {std::nullopt, 2};
    }
  }
  // Options together with exit code 0 mean the run goes ahead.
  return {options, 0};
}

}  // namespace driver
