// put-convert: makes a picture file for picture-test from an ordinary image.
//
//   put-convert [options] IMAGE [OUTPUT.PUT]
//
// Exit codes: 0 done, 1 the image or the output file failed, 2 bad options,
// an OUTPUT that is the IMAGE itself, or a size that cannot fit.

#include <csignal>
#include <iostream>
#include <stdexcept>

#include "convert/decode_deadline.h"
#include "convert/fitting.h"
#include "convert/image_loading.h"
#include "convert/options.h"
#include "convert/picture_file.h"
#include "convert/picture_making.h"
#include "convert/preview.h"
#include "convert/scaling.h"
#include "files/output_file.h"
#include "files/printable_name.h"

namespace {

using namespace put_convert;

int Fail(int code, const std::string& message) {
  std::cerr << "put-convert: " << message << "\n";
  return code;
}

std::string Summary(const Bitmap& bitmap, std::size_t bytes) {
  const int columns = CellColumns(bitmap.width);
  const int rows = CellRows(bitmap.height);
  return std::to_string(bitmap.width) + "x" + std::to_string(bitmap.height) + " pixels, " +
         std::to_string(columns) + "x" + std::to_string(rows) + " cells (" +
         std::to_string(columns * rows) + " of 255), " + std::to_string(bytes) + " bytes";
}

int Convert(const ConvertOptions& options) {
  if (options.output && files::SameFile(options.input, *options.output)) {
    return Fail(
        2, files::PrintableName(*options.output) + ": is the image itself; give another OUTPUT");
  }
  // Transparent areas become the picture's background when the lit side is given.
  const LoadedImage loaded = [&options] {
    const DecodeDeadline deadline(kDecodeSeconds,
                                  files::PrintableName(options.input) + ": took more than " +
                                      std::to_string(static_cast<int>(kDecodeSeconds)) +
                                      " s of processor time to decode; refused as made to be slow");
    return LoadImage(options.input, options.tone.invert == Invert::Yes ? 1.0f : 0.0f);
  }();
  if (!loaded.image) return Fail(1, loaded.error);
  const GrayImage& image = *loaded.image;

  const Fit fit = ChooseSize({loaded.width, loaded.height}, options.fit);
  if (!fit.size) return Fail(2, fit.refusal);

  const Bitmap bitmap = MakeBitmap(ScaleByArea(image, fit.size->width, fit.size->height),
                                   options.dither, options.threshold, options.tone);
  const std::vector<std::uint8_t> bytes = EncodePicture(bitmap);

  if (options.preview) {
    try {
      std::cout << PreviewText(bitmap, *options.preview, PreviewArea());
    } catch (const std::runtime_error& error) {
      return Fail(1, error.what());
    }
  }
  if (options.output) {
    try {
      files::WriteWholeFile(*options.output,
                            {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, [&] {
                              std::cerr << "put-convert: waiting for a program to read the FIFO "
                                        << files::PrintableName(*options.output) << "\n";
                            });
    } catch (const files::WriteError& error) {
      return Fail(1, error.what());
    }
    // The picture itself may be on standard output.
    (*options.output == "-" ? std::cerr : std::cout)
        << files::PrintableName(*options.output) << ": " << Summary(bitmap, bytes.size()) << "\n";
    return 0;
  }
  std::cout << Summary(bitmap, bytes.size()) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit then fails the write, which is reported.
  std::signal(SIGXFSZ, SIG_IGN);
  const ParsedOptions parsed = ParseConvertOptions(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  return Convert(*parsed.options);
}
