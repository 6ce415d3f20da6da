/*
 * Explains, after the emulated program has exited, the commonest first mistakes. AdviceAfterRun
 * chooses from the first argument and the exit code between the demonstration file, checked by
 * DemoAdvice, and the picture file, checked by PictureAdvice. PictureAdvice stats the picture and
 * hands a missing one to NotFound, which offers a name differing only in case or the bundled
 * samples, and an existing one to NotAPicture, which reads its first bytes. Each check returns a
 * finished line, or nothing.
 */
#include "driver/advice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "picture/picture_font.h"
#include "platform/cp866.h"

namespace driver {

namespace {

namespace fs = std::filesystem;

// Shown when no picture is named, and used to recognise the samples folder.
constexpr std::string_view kDefaultPicture = "TEST_FT.PUT";

std::string Reason(int error) {
  return std::strerror(error);
}

// A file in the name's folder whose name differs only in case.
std::optional<std::string> OtherCase(const std::string& name) {
  const fs::path path(name);
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string file = path.filename().string();
  std::error_code error;
  // An unreadable folder sets error and yields an empty range, so nothing is suggested; otherwise
  // the first entry the listing yields is offered, skipping the exact name itself.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string candidate = entry.path().filename().string();
    if (candidate != file && platform::SameIgnoringAsciiCase(candidate, file)) {
      return path.has_parent_path() ? (path.parent_path() / candidate).string() : candidate;
    }
  }
  return std::nullopt;
}

// What an image file's first bytes say it is; empty for anything else.
std::optional<std::string_view> ImageKind(const std::array<std::uint8_t, 8>& head, ssize_t got) {
  // read may return -1 or fewer than 8 bytes, so a magic counts only when at least that many bytes
  // arrived; a negative count matches nothing.
  const auto startsWith = [&](std::string_view magic) {
    return got >= static_cast<ssize_t>(magic.size()) &&
           std::memcmp(head.data(), magic.data(), magic.size()) == 0;
  };
  if (startsWith("\x89PNG\r\n\x1a\n")) return "a PNG image";
  if (startsWith("\xff\xd8\xff")) return "a JPEG image";
  if (startsWith("GIF8")) return "a GIF image";
  if (startsWith("BM")) return "a BMP image";
  if (got >= 2 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6') return "a PNM image";
  return std::nullopt;
}

// The picture's name put-convert would best be given: the image's name in
// capitals with .PUT, as the samples are named.
std::string PictureNameFor(const std::string& image) {
  // Only ASCII lower case is raised: photos/cat.jpg gives CAT.PUT.
  std::string stem = fs::path(image).stem().string();
  for (char& c : stem) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return stem + ".PUT";
}

// The bundled pictures' folder: installed beside the program's share folder,
// or a source tree's samples/ above its build folder; empty when neither.
std::string SamplesFolder() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path folder = program.parent_path();
  // The installed place is tried before the source tree's; a folder counts only when it holds the
  // default picture.
  for (const fs::path& place : {folder / PT_SAMPLES_DIR_FROM_BIN, folder / ".." / "samples"}) {
    if (fs::exists(place / kDefaultPicture, error))
      return fs::weakly_canonical(place, error).string();
  }
  return {};
}

std::string NotFound(const std::string& name, bool named) {
  // A name that exists in another case is the likeliest slip, so it is reported ahead of the
  // default-picture and plain lines.
  if (const auto other = OtherCase(name)) {
    return name + ": no such file; did you mean " + *other + "? names are case-sensitive";
  }
  if (!named) {
    const std::string samples = SamplesFolder();
    std::string line =
        "no picture named, and no " + std::string(kDefaultPicture) + " in this folder";
    if (!samples.empty()) {
      line += "; the bundled pictures are in " + samples + ": cd there, or name one (" +
              (fs::path(samples) / "SPHERE.PUT").string() + ")";
    }
    return line;
  }
  return name + ": no such file";
}

// Why the file is not a picture the program shows; empty when it is one.
std::optional<std::string> NotAPicture(const std::string& name, int fd, const struct stat& info) {
  std::array<std::uint8_t, 8> head{};
  const ssize_t got = ::read(fd, head.data(), head.size());
  // Images are recognised before the size limit is checked, so a large JPEG gets the put-convert
  // line rather than a remark on its size.
  if (const auto kind = ImageKind(head, got)) {
    return name + " is " + std::string(*kind) + ", not a picture; make one with: put-convert " +
           name + " " + PictureNameFor(name);
  }
  const auto size = static_cast<long long>(info.st_size);
  const std::string convert = "; make pictures with put-convert";
  if (size > picture::kMaxPictureFileSize) {
    return name + " is " + std::to_string(size) + " bytes, more than a picture holds (" +
           std::to_string(picture::kMaxPictureFileSize) + ")" + convert;
  }
  if (got < 4) return name + " is too short to be a picture" + convert;
  // A picture begins with its width and height, each two bytes little-endian, then holds (width +
  // 7) / 8 bytes a row; 10x3 pixels take 4 + 2 * 3 = 10 bytes, and the file must be exactly that
  // long.
  const int width = head[0] | head[1] << 8;
  const int height = head[2] | head[3] << 8;
  const long long needed = 4 + static_cast<long long>((width + 7) / 8) * height;
  if (width == 0 || height == 0 || needed != size) {
    return name + " is not a picture: its first bytes say " + std::to_string(width) + "x" +
           std::to_string(height) + " pixels, which take " + std::to_string(needed) +
           " bytes, but it has " + std::to_string(size) + convert;
  }
  return std::nullopt;
}

std::optional<std::string> PictureAdvice(const std::string& name, bool named) {
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) {
    // Only ENOENT gets the lines about case and samples; any other failure is reported with its
    // strerror text.
    if (errno == ENOENT) return NotFound(name, named);
    return name + ": " + Reason(errno);
  }
  if (!S_ISREG(info.st_mode)) return name + " is not a file";
  // DOS's read-only attribute: the program takes such a file for no picture.
  if ((info.st_mode & 0222) == 0) {
    return name +
           " is read-only (no write permission for anyone), which the program takes for "
           "no picture, as DOS did; chmod u+w " +
           name + " shows it";
  }
  // Opened only to read the first bytes; the descriptor is closed after NotAPicture, whatever it
  // returns.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return name + ": " + Reason(errno);
  auto advice = NotAPicture(name, fd, info);
  ::close(fd);
  return advice;
}

std::string DemoAdvice(const std::string& command, const std::string& file) {
  const std::string what =
      file + ": the demonstration file cannot be " + (command == "Set" ? "made" : "played") + ": ";
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    // Set creates the file, so a missing one is no fault in itself: access gives the reason the
    // folder is not writable, and a writable folder leaves only the generic line.
    if (command == "Set" && errno == ENOENT) {
      const fs::path folder =
          fs::path(file).has_parent_path() ? fs::path(file).parent_path() : fs::path(".");
      if (::access(folder.c_str(), W_OK) != 0) return what + Reason(errno);
      return what + "it could not be written";
    }
    return what + Reason(errno);
  }
  if (!S_ISREG(info.st_mode)) return what + "it is not a file";
  if ((info.st_mode & 0222) == 0) {
    return what +
           "it is read-only (no write permission for anyone), which the program refuses, "
           "as DOS did";
  }
  // Opens the file as the command would use it; when this succeeds no cause is found here and the
  // generic line stands.
  const int fd = ::open(file.c_str(), (command == "Set" ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return what + Reason(errno);
  ::close(fd);
  return what + (command == "Set" ? "it could not be written" : "it could not be read");
}

}  // namespace

std::optional<std::string> AdviceAfterRun(const std::vector<std::string>& arguments, int exitCode) {
  const std::string first = arguments.empty() ? "" : arguments[0];
  // Set and Demo name the demonstration file; the picture is then called
  // Set or Demo, whose alert the manual explains.
  if ((first == "Set" || first == "Demo") && arguments.size() >= 2) {
    // Exit code 1 is the one the help text gives for a demonstration file that could not be made,
    // opened, written or read; other endings of Set and Demo get no advice.
    if (exitCode == 1 && !arguments[1].empty()) return DemoAdvice(first, arguments[1]);
    return std::nullopt;
  }
  // Picture advice follows only 0, an ordinary end that includes the no-picture alert, or 255, a
  // break; other codes such as 203 get none.
  if (exitCode != 0 && exitCode != 255) return std::nullopt;
  // With no argument the default picture is checked, and NotFound then points at the bundled
  // samples instead of naming the file as missing.
  const bool named = !first.empty();
  return PictureAdvice(named ? first : std::string(kDefaultPicture), named);
}

}  // namespace driver
