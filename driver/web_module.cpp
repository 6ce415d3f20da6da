// What the page calls in the WebAssembly module: a run of the program, and
// put-convert's fitting and dithering for images the browser has decoded.

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "convert/dithering.h"
#include "convert/fitting.h"
#include "convert/picture_file.h"
#include "convert/scaling.h"
#include "convert/srgb.h"
#include "driver/frontend_factory.h"
#include "driver/picture_test.h"
#include "host/script/key_script.h"
#include "driver/start_screen.h"
#include "host/web/browser/browser_page.h"
#include "platform/machine.h"

namespace {

// Where the page puts the program and its pictures in the module's files.
constexpr const char* kProgramPath = "/PICTEST.EXE";

// Rec. 709 weights, valid for light, not for encoded levels.
float Luminance(float r, float g, float b) {
  return 0.2126f * r + 0.7152f * g + 0.0722f * b;
}

// put-convert keeps twice the largest picture each way of a larger image,
// averaging its light into boxes of whole pixels as it reads it; the page does
// the same, so an image makes the same picture in both.
constexpr int kKeepWidth = 2 * put_convert::kWindowColumns * put_convert::kCellWidth;
constexpr int kKeepHeight = 2 * put_convert::kWindowRows * put_convert::kCellHeight;
// Transparent parts become the picture's background.
constexpr float kBackground = 0.0f;

// Decoded 8-bit RGBA as linear light.
put_convert::GrayImage ToLinear(const std::uint8_t* rgba, int width, int height) {
  std::array<float, 256> toLinear{};
  for (std::size_t level = 0; level < toLinear.size(); ++level) {
    toLinear[level] = put_convert::SrgbToLinear(static_cast<float>(level) / 255.0f);
  }
  const int boxWidth = std::max(1, width / kKeepWidth);
  const int boxHeight = std::max(1, height / kKeepHeight);
  const int outWidth = (width + boxWidth - 1) / boxWidth;
  const int outHeight = (height + boxHeight - 1) / boxHeight;
  std::vector<double> sums(static_cast<std::size_t>(outWidth) * outHeight, 0.0);
  for (int y = 0; y < height; ++y) {
    double* row = &sums[static_cast<std::size_t>(y / boxHeight) * outWidth];
    const std::uint8_t* p = rgba + static_cast<std::size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, p += 4) {
      const float light = Luminance(toLinear[p[0]], toLinear[p[1]], toLinear[p[2]]);
      const float alpha = static_cast<float>(p[3]) / 255.0f;
      row[x / boxWidth] += alpha * light + (1.0f - alpha) * kBackground;
    }
  }
  put_convert::GrayImage image{outWidth, outHeight, {}};
  image.linear.resize(sums.size());
  for (int oy = 0; oy < outHeight; ++oy) {
    const int rows = std::min(boxHeight, height - oy * boxHeight);
    for (int ox = 0; ox < outWidth; ++ox) {
      const int columns = std::min(boxWidth, width - ox * boxWidth);
      const std::size_t i = static_cast<std::size_t>(oy) * outWidth + ox;
      image.linear[i] = static_cast<float>(sums[i] / (rows * columns));
    }
  }
  return image;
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
  platform::Machine machine;
  machine.dos.Arguments() = {kProgramPath};
  if (*picture != '\0') machine.dos.Arguments().push_back(picture);
  if (year != 0 && !machine.dos.SetDate(year, month, day)) {
    host::ReportToPage("The date " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                       std::to_string(day) +
                       " is not one the PC accepts (1980-01-01 to 2099-12-31).");
    return 2;
  }
  host::ScriptStatus status;
  std::optional<host::ScriptPlayer> player;
  try {
    if (*keys != '\0') player.emplace(host::ParseKeyScript(keys), 9, &status);
  } catch (const std::exception& error) {
    host::ReportToPage(std::string("The key script cannot be used: ") + error.what());
    return 2;
  }
  host::StartOnBlankScreen(machine);
  machine.SetVideoCost(driver::kPeriodVideoCost);
  host::BrowserPage page;
  const auto frontend = host::MakeWebFrontend(page, 9, std::move(player));
  machine.SetFrontend(frontend.get());
  const int exitCode = driver::RunPictureTest(machine);
  machine.SetFrontend(nullptr);
  return status.failedActions > 0 && exitCode == 0 ? 2 : exitCode;
}

// Makes a picture file of width x height RGBA pixels with put-convert's
// default size and the dither named. Returns the file's size, written to
// out (which holds at least 4100 bytes), and a line on what became of the
// image in text; or -1 with the reason in text.
EMSCRIPTEN_KEEPALIVE int pt_convert(const std::uint8_t* rgba, int width, int height,
                                    const char* ditherName, std::uint8_t* out, char* text,
                                    int textSize) {
  const auto dither = put_convert::DitherByName(ditherName);
  if (!dither) {
    CopyText(std::string("no dithering called ") + ditherName, text, textSize);
    return -1;
  }
  const put_convert::Fit fit = put_convert::ChooseSize({width, height}, {});
  if (!fit.size) {
    CopyText(fit.refusal, text, textSize);
    return -1;
  }
  const put_convert::Bitmap bitmap = put_convert::ToBitmap(
      put_convert::ScaleByArea(ToLinear(rgba, width, height), fit.size->width, fit.size->height),
      *dither, 128);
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
