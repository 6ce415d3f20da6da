#include "host/terminal/capabilities.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <string>
#include <vector>

#include "host/terminal/tty.h"

namespace host {

namespace {

constexpr char kKittyQueryId[] = "i=31";
constexpr char kEscape = '\x1b';
// Cells smaller or larger than this are a bogus answer.
constexpr int kSmallestCellPixels = 2;
constexpr int kLargestCellPixels = 512;

std::vector<int> Numbers(std::string_view parameters) {
  std::vector<int> numbers;
  std::size_t start = 0;
  while (start <= parameters.size()) {
    const std::size_t end = std::min(parameters.find(';', start), parameters.size());
    int value = 0;
    std::from_chars(parameters.data() + start, parameters.data() + end, value);
    numbers.push_back(value);
    start = end + 1;
  }
  return numbers;
}

bool Plausible(int pixels) {
  return pixels >= kSmallestCellPixels && pixels <= kLargestCellPixels;
}

// A control sequence ESC [ ... final: its parameter bytes and final byte.
void ReadControlSequence(std::string_view body, char final, TerminalReplies& replies) {
  if (final == 'c' && body.starts_with('?')) {
    replies.answered = true;
    for (int attribute : Numbers(body.substr(1))) {
      if (attribute == 4) replies.sixel = true;
    }
  } else if (final == 't') {
    const std::vector<int> numbers = Numbers(body);
    if (numbers.size() == 3 && numbers[0] == 6 && Plausible(numbers[1]) && Plausible(numbers[2]))
      replies.cell = CellPixels{numbers[2], numbers[1]};
  }
}

}  // namespace

std::string_view CapabilityQueries() {
  return "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // kitty graphics
         "\x1b[16t"                                    // cell size in pixels
         "\x1b[c";                                     // primary device attributes
}

TerminalReplies ParseReplies(std::string_view bytes) {
  TerminalReplies replies;
  std::size_t at = 0;
  while ((at = bytes.find(kEscape, at)) != std::string_view::npos && at + 1 < bytes.size()) {
    const char kind = bytes[at + 1];
    if (kind == '[') {
      std::size_t end = at + 2;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
      if (end == bytes.size()) break;  // not complete yet
      ReadControlSequence(bytes.substr(at + 2, end - at - 2), bytes[end], replies);
      at = end + 1;
    } else if (kind == '_') {
      const std::size_t end = bytes.find("\x1b\\", at + 2);
      if (end == std::string_view::npos) break;
      const std::string_view body = bytes.substr(at + 2, end - at - 2);
      if (body.starts_with('G') && body.find(kKittyQueryId) != std::string_view::npos &&
          body.find(";OK") != std::string_view::npos)
        replies.kitty = true;
      at = end + 2;
    } else {
      at += 1;
    }
  }
  return replies;
}

PixelProtocol ChooseProtocol(const TerminalReplies& replies) {
  if (replies.kitty) return PixelProtocol::Kitty;
  if (replies.sixel) return PixelProtocol::Sixel;
  return PixelProtocol::None;
}

bool InsideMultiplexer(const char* tmux, const char* sty, const char* term) {
  if ((tmux != nullptr && *tmux != '\0') || (sty != nullptr && *sty != '\0')) return true;
  const std::string_view name(term != nullptr ? term : "");
  return name.starts_with("screen") || name.starts_with("tmux");
}

TerminalReplies AskTerminal(std::chrono::milliseconds limit) {
  TerminalSession::Write(CapabilityQueries());
  const auto end = std::chrono::steady_clock::now() + limit;
  std::string received;
  TerminalReplies replies;
  while (!replies.answered) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[512];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) break;
    received.append(buffer, static_cast<std::size_t>(got));
    replies = ParseReplies(received);
  }
  return replies;
}

std::optional<CellPixels> KernelCellPixels() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
    return std::nullopt;
  const int width = size.ws_xpixel / size.ws_col, height = size.ws_ypixel / size.ws_row;
  if (!Plausible(width) || !Plausible(height)) return std::nullopt;
  return CellPixels{width, height};
}

}  // namespace host
