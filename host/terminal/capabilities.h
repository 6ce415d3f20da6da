#pragma once
// What the terminal can show, asked of the terminal itself: its answer to the
// primary device attributes (a 4 among them: sixel), to a kitty graphics
// query, and to the cell size in pixels. The environment only decides whether
// asking is worth it.

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "host/terminal/key_decoder.h"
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

// Adds one answer the key decoder read to what is known so far.
void TakeReply(const TerminalReply& reply, TerminalReplies& replies);

// The best protocol the replies offer: kitty's, then sixel.
PixelProtocol ChooseProtocol(const TerminalReplies& replies);

// Terminal multiplexers that keep images to themselves (tmux, screen), by
// their environment: TMUX, STY and TERM (each may be null).
bool InsideMultiplexer(const char* tmux, const char* sty, const char* term);

// Terminals known to draw the sextants themselves, whatever the font (kitty,
// foot, WezTerm, VTE from 0.74), by their environment: TERM, TERM_PROGRAM,
// VTE_VERSION and KITTY_WINDOW_ID (each may be null). A hint only: a
// terminal that does not say so gets the symbols every font has.
bool DrawsSextants(const char* term, const char* termProgram, const char* vteVersion,
                   const char* kittyWindow);

// Asks the terminal on standard input and output, which must be in raw mode,
// and waits at most `limit` for the answers, until the device attributes
// come. What is read goes through the frontend's own decoder; keys typed
// meanwhile are added to `typed`, in order, for the frontend to deliver.
TerminalReplies AskTerminal(std::chrono::milliseconds limit, KeyDecoder& decoder,
                            std::vector<TerminalKey>& typed);

// The cell size the kernel knows for the terminal, when it knows one.
std::optional<CellPixels> KernelCellPixels();

}  // namespace host
