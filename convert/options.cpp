#include "convert/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "cli/option_errors.h"
#include "files/printable_name.h"

namespace put_convert {

namespace {

constexpr const char* kProgram = "put-convert";

// What each option takes, for the line that refuses a wrong one.
constexpr cli::OptionTakes kTakes[] = {
    {"--cells", "COLSxROWS, such as 20x10"},
    {"--width", "a width in pixels, 1 to 536"},
    {"--aspect", "a number from 0.25 to 4"},
    {"--dither", "floyd-steinberg, atkinson, ordered or none"},
    {"--threshold", "a gray level from 0 to 255"},
    {"--contrast", "a number from 0 to 10"},
    {"--gamma", "a number from 0.1 to 10"},
    {"--invert", "auto, yes or no"},
    {"--preview", "quadrants or halves"},
};

ParsedOptions Refuse(const std::string& message) {
  std::cerr << kProgram << ": " << message << "\n";
  return {std::nullopt, 2};
}

std::optional<CellBox> ParseCellBox(const std::string& text) {
  int columns = 0, rows = 0;
  char by = 0, tail = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &columns, &by, &rows, &tail) != 3) return std::nullopt;
  if (by != 'x' && by != 'X') return std::nullopt;
  return CellBox{columns, rows};
}

void AddToneOptions(CLI::App& app, ToneOptions& tone, std::string& invert) {
  app.add_flag_callback(
      "--no-levels", [&tone] { tone.levels = false; },
      "keep the image's own range; by default it is stretched to black and white, the darkest "
      "and lightest 0.5% clipped");
  app.add_option("--contrast", tone.contrast,
                 "stretch the tones about mid-gray by this much (default 1, unchanged)")
      ->check(CLI::Range(0.0, 10.0));
  app.add_option("--gamma", tone.gamma,
                 "above 1 lightens the middle tones, below 1 darkens them (default 1)")
      ->check(CLI::Range(0.1, 10.0));
  app.add_flag("--invert{yes}", invert,
               "light the dark parts of the image: auto (default) does so when the image is on "
               "a light background, such as a dark logo on white; --invert alone is yes")
      ->check(CLI::IsMember({"auto", "yes", "no"}));
}

void AddOptions(CLI::App& app, ConvertOptions& options, std::string& cells, std::string& dither,
                std::string& preview, std::string& invert) {
  app.add_option("IMAGE", options.input, "PNG, JPEG, GIF, BMP or PNM image; - reads standard input")
      ->required();
  app.add_option("OUTPUT", options.output,
                 "picture file to write, e.g. PICTURE.PUT; - writes standard output");
  auto* cellsOption = app.add_option(
      "--cells", cells, "fit into COLSxROWS cells of 8x16 pixels (at most 67x14, 255 in all)");
  auto* widthOption =
      app.add_option("--width", options.fit.width, "make the picture PX pixels wide (at most 536)");
  cellsOption->excludes(widthOption);
  app.add_option("--aspect", options.fit.aspect,
                 "height over width of a picture pixel on the screen (default 1.2, the program's "
                 "screen on a 4:3 monitor)")
      ->check(CLI::Range(0.25, 4.0));
  app.add_option("--dither", dither, "floyd-steinberg (default), atkinson, ordered or none")
      ->check(CLI::IsMember({"floyd-steinberg", "atkinson", "ordered", "none"}));
  app.add_option("--threshold", options.threshold,
                 "gray level 0..255 from which a pixel is lit; implies --dither=none")
      ->check(CLI::Range(0, 255));
  AddToneOptions(app, options.tone, invert);
  app.add_flag("--preview{quadrants}", preview,
               "print the picture with block symbols: quadrants (2x2 pixels a character) or "
               "halves (1x2, the screen's shape)")
      ->check(CLI::IsMember({"quadrants", "halves"}));
}

}  // namespace

ParsedOptions ParseConvertOptions(int argc, const char* const* argv) {
  CLI::App app{"Makes a 1-bit picture file for picture-test from an image.", kProgram};
  app.set_version_flag("--version", std::string(PT_VERSION));
  ConvertOptions options;
  std::string cells, dither, preview, invert;
  AddOptions(app, options, cells, dither, preview, invert);
  app.footer("Without OUTPUT, --preview only shows the picture.");
  if (const auto name = cli::OptionWithEmptyValue(app, argc, argv)) {
    return Refuse(cli::EmptyValueLine(*name, kProgram));
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return {std::nullopt, 0};
  } catch (const CLI::CallForVersion&) {
    std::cout << kProgram << " " << PT_VERSION << "\n";
    return {std::nullopt, 0};
  } catch (const CLI::ParseError& error) {
    return Refuse(cli::RefusalLine(error, kProgram, kTakes, argc, argv));
  }

  if (!cells.empty()) {
    options.fit.cells = ParseCellBox(cells);
    if (!options.fit.cells)
      return Refuse("--cells takes COLSxROWS, such as 20x10, not " + files::PrintableName(cells) +
                    "; see put-convert --help");
    if (const std::string problem = CheckCellBox(*options.fit.cells); !problem.empty()) {
      return Refuse(problem);
    }
  }
  if (options.fit.width) {
    if (const std::string problem = CheckWidth(*options.fit.width); !problem.empty()) {
      return Refuse(problem);
    }
  }
  const bool thresholdGiven = app.count("--threshold") > 0;
  if (thresholdGiven && !dither.empty() && dither != "none") {
    return Refuse(
        "--threshold works with --dither=none only; the dithers light a share of pixels "
        "equal to the light of each area");
  }
  options.dither = dither.empty() ? (thresholdGiven ? Dither::None : Dither::FloydSteinberg)
                                  : *DitherByName(dither);
  if (!invert.empty()) options.tone.invert = *InvertByName(invert);
  if (!preview.empty()) options.preview = PreviewStyleByName(preview);
  if (!options.output && !options.preview) return Refuse("give an OUTPUT file, --preview, or both");
  if (options.output == "-" && options.preview) {
    return Refuse("--preview and OUTPUT - would both go to standard output");
  }
  return {options, 0};
}

}  // namespace put_convert
