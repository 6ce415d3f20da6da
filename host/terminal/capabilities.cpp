#include "host/terminal/capabilities.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <string_view>
#include <vector>

#include "host/terminal/tty.h"

namespace host {

namespace {

// Cells smaller or larger than this are a bogus answer.
constexpr int kSmallestCellPixels = 2;
constexpr int kLargestCellPixels = 512;

bool Plausible(int pixels) {
  return pixels >= kSmallestCellPixels && pixels <= kLargestCellPixels;
}

}  // namespace

std::string_view CapabilityQueries() {
  return "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // kitty graphics
         "\x1b[16t"                                    // cell size in pixels
         "\x1b[c";                                     // primary device attributes
}

void TakeReply(const TerminalReply& reply, TerminalReplies& replies) {
  switch (reply.kind) {
    case TerminalReply::Kind::DeviceAttributes:
      replies.answered = true;
      replies.sixel = replies.sixel || reply.sixel;
      return;
    case TerminalReply::Kind::CellPixels:
      if (Plausible(reply.width) && Plausible(reply.height)) {
        replies.cell = CellPixels{reply.width, reply.height};
      }
      return;
    case TerminalReply::Kind::KittyGraphics:
      replies.kitty = replies.kitty || reply.ok;
      return;
  }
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

bool DrawsSextants(const char* term, const char* termProgram, const char* vteVersion,
                   const char* kittyWindow) {
  const std::string_view name(term != nullptr ? term : "");
  if (name == "xterm-kitty" || name.starts_with("foot")) return true;
  if (kittyWindow != nullptr && *kittyWindow != '\0') return true;
  if (termProgram != nullptr && std::string_view(termProgram) == "WezTerm") return true;
  if (vteVersion != nullptr) {
    int version = 0;
    const std::string_view text(vteVersion);
    std::from_chars(text.data(), text.data() + text.size(), version);
    return version >= 7400;
  }
  return false;
}

TerminalReplies AskTerminal(std::chrono::milliseconds limit, KeyDecoder& decoder,
                            std::vector<TerminalKey>& typed) {
  TerminalSession::Write(CapabilityQueries());
  const auto end = std::chrono::steady_clock::now() + limit;
  TerminalReplies replies;
  std::vector<TerminalKey> decoded;
  while (!replies.answered) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[512];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) break;
    decoded.clear();
    decoder.Push({buffer, static_cast<std::size_t>(got)}, decoded);
    for (const TerminalKey& key : decoded) {
      if (key.type == TerminalKey::Type::Reply) {
        TakeReply(key.reply, replies);
      } else {
        typed.push_back(key);
      }
    }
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
