#pragma once
// What the terminal can show, asked of the terminal itself: its answer to the
// primary device attributes (a 4 among them: sixel), to a kitty graphics
// query, and to the cell size in pixels. The environment only decides whether
// asking is worth it.

#include <chrono>
#include <optional>
#include <string_view>

#include "host/terminal/pixel_images.h"

namespace host {

enum class PixelProtocol { None, Sixel, Kitty };

struct TerminalReplies {
  bool answered = false;  // the device attributes came back, so nothing else will
  bool sixel = false;
  bool kitty = false;
  std::optional<CellPixels> cell;
};

// The queries, in the order a terminal answers them: the device attributes
// last, as every terminal answers those.
std::string_view CapabilityQueries();

// Reads what has come back so far; unknown bytes in between are skipped.
TerminalReplies ParseReplies(std::string_view bytes);

// The best protocol the replies offer: kitty's, then sixel.
PixelProtocol ChooseProtocol(const TerminalReplies& replies);

// Terminal multiplexers that keep images to themselves (tmux, screen), by
// their environment: TMUX, STY and TERM (each may be null).
bool InsideMultiplexer(const char* tmux, const char* sty, const char* term);

// Asks the terminal on standard input and output, which must be in raw mode,
// and waits at most `limit` for the answers.
TerminalReplies AskTerminal(std::chrono::milliseconds limit);

// The cell size the kernel knows for the terminal, when it knows one.
std::optional<CellPixels> KernelCellPixels();

}  // namespace host
