// What the page calls in the WebAssembly module: a run of the program, and
// put-convert's fitting and dithering for images the browser has decoded.

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "convert/fitting.h"
#include "convert/light_averaging.h"
#include "convert/picture_file.h"
#include "convert/picture_making.h"
#include "convert/scaling.h"
#include "driver/run.h"
#include "host/script/key_script.h"
#include "host/web/browser/browser_page.h"
#include "platform/machine.h"

namespace {

// Where the page puts the program and its pictures in the module's files.
constexpr const char* kProgramPath = "/PICTEST.EXE";

// Decoded 8-bit RGBA as linear light, averaged down as put-convert does, so
// an image makes the same picture in both; transparent parts are laid over
// `background`, as in put-convert.
put_convert::GrayImage ToLinear(const std::uint8_t* rgba, int width, int height, float background) {
  put_convert::LightAverager averager(width, height, background);
  for (int y = 0; y < height; ++y) {
    averager.AddRow(y, rgba + static_cast<std::size_t>(y) * width * 4, 4);
  }
  return averager.Result();
}

void CopyText(const std::string& text, char* out, int outSize) {
  if (outSize <= 0) return;
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(outSize - 1));
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

}  // namespace

extern "C" {

// Runs the program once on the picture named (empty: its default) with the
// key script given (empty: none) from the date given (year 0: today's).
// Returns the exit code; 2 with a report to the page when the run cannot start.
EMSCRIPTEN_KEEPALIVE int pt_run(const char* picture, const char* keys, int year, int month,
                                int day) {
  driver::RunSetup setup;
  setup.arguments = {kProgramPath};
  if (*picture != '\0') setup.arguments.emplace_back(picture);
  if (year != 0) setup.date = host::StartDate{year, month, day};
  const std::string script = keys;
  host::BrowserPage page;
  return driver::RunProgram(
      setup,
      [&script, &page](platform::Machine&, host::ScriptStatus& status) {
        std::optional<host::ScriptPlayer> player;
        try {
          if (!script.empty())
            player.emplace(host::ParseKeyScript(script), host::kVgaDots, &status);
        } catch (const std::exception& error) {
          throw std::runtime_error(std::string("the key script cannot be used: ") + error.what());
        }
        return host::MakeWebFrontend(page, host::kVgaDots, std::move(player));
      },
      [](const std::string& line) {
        // The page shows the line as a sentence of its own.
        std::string sentence = line + ".";
        sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
        host::ReportToPage(sentence);
      });
}

// Makes a picture file of width x height RGBA pixels with put-convert's
// default size, the dither named, the lit side named (auto, yes or no, as
// put-convert's --invert), the levels on or off, and put-convert's --contrast
// and --gamma. Returns the file's
// size, written to out (which holds at least 4100 bytes), and a line on what
// became of the image in text; or -1 with the reason in text.
EMSCRIPTEN_KEEPALIVE int pt_convert(const std::uint8_t* rgba, int width, int height,
                                    const char* ditherName, const char* invertName, int levels,
                                    double contrast, double gamma, std::uint8_t* out, char* text,
                                    int textSize) {
  const auto dither = put_convert::DitherByName(ditherName);
  if (!dither) {
    CopyText(std::string("no dithering called ") + ditherName, text, textSize);
    return -1;
  }
  const auto invert = put_convert::InvertByName(invertName);
  if (!invert) {
    CopyText(std::string("no lit side called ") + invertName, text, textSize);
    return -1;
  }
  // The command line's ranges; a field left empty on the page is not a number.
  if (!(contrast >= 0 && contrast <= 10) || !(gamma >= 0.1 && gamma <= 10)) {
    CopyText("the contrast takes 0 to 10 and the gamma 0.1 to 10", text, textSize);
    return -1;
  }
  put_convert::ToneOptions tone;
  tone.invert = *invert;
  tone.levels = levels != 0;
  tone.contrast = static_cast<float>(contrast);
  tone.gamma = static_cast<float>(gamma);
  const put_convert::Fit fit = put_convert::ChooseSize({width, height}, {});
  if (!fit.size) {
    CopyText(fit.refusal, text, textSize);
    return -1;
  }
  const float background = tone.invert == put_convert::Invert::Yes ? 1.0f : 0.0f;
  const put_convert::Bitmap bitmap =
      put_convert::MakeBitmap(put_convert::ScaleByArea(ToLinear(rgba, width, height, background),
                                                       fit.size->width, fit.size->height),
                              *dither, 128, tone);
  const std::vector<std::uint8_t> bytes = put_convert::EncodePicture(bitmap);
  std::memcpy(out, bytes.data(), bytes.size());
  const int columns = put_convert::CellColumns(bitmap.width);
  const int rows = put_convert::CellRows(bitmap.height);
  CopyText(std::to_string(bitmap.width) + "x" + std::to_string(bitmap.height) + " pixels, " +
               std::to_string(columns) + "x" + std::to_string(rows) + " cells (" +
               std::to_string(columns * rows) + " of 255), " + std::to_string(bytes.size()) +
               " bytes",
           text, textSize);
  return static_cast<int>(bytes.size());
}

}  // extern "C"
