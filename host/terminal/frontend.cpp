#include "host/terminal/frontend.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/realtime_frontend.h"
#include "host/script/screen_capture.h"
#include "host/terminal/capabilities.h"
#include "host/terminal/input_queue.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/keys.h"
#include "host/terminal/output.h"
#include "host/terminal/pixel_layer.h"
#include "host/terminal/screen.h"
#include "host/terminal/speaker_sound.h"
#include "host/terminal/tty.h"
#include "host/terminal/viewport.h"
#include "platform/machine.h"

namespace host {

namespace {

constexpr platform::KeyStroke kEscape{0x01, 0x1B};
// A program that only waits for a key needs no frames: after a while with no
// input and no change on the screen the waits grow, so an idle run sleeps.
constexpr int kPumpsBeforeIdle = 30;
// The longest idle wait: nothing on the terminal changes by time alone.
constexpr std::chrono::milliseconds kTerminalIdleWait{1000};
// How long a terminal may take to say what it can show; one that says
// nothing in this time shows symbols. Every terminal answers the last query
// at once, so only one that answers nothing waits this long.
constexpr std::chrono::milliseconds kAnswerLimit{1000};

std::string_view GraphicsOption(Graphics graphics) {
  switch (graphics) {
    case Graphics::Kitty:
      return "--graphics=kitty";
    case Graphics::Sixel:
      return "--graphics=sixel";
    case Graphics::Frame:
      return "--graphics=frame";
    default:
      return "--graphics";
  }
}

// The pixel layer the options and the terminal allow; empty for symbols.
// Runs in raw mode; the terminal's answers come through the frontend's key
// decoder, and keys typed meanwhile are kept in typed.
std::optional<PixelLayer> MakePixelLayer(const Options& options, KeyDecoder& decoder,
                                         std::vector<TerminalKey>& typed) {
  if (options.graphics == Graphics::Symbols) return std::nullopt;
  const bool named = options.graphics == Graphics::Kitty || options.graphics == Graphics::Sixel;
  if (!named && InsideMultiplexer(std::getenv("TMUX"), std::getenv("STY"), std::getenv("TERM"))) {
    if (options.graphics == Graphics::Frame)
      throw std::runtime_error("--graphics=frame: tmux and screen do not pass pixels on");
    return std::nullopt;
  }
  std::optional<CellPixels> cell = KernelCellPixels();
  TerminalReplies replies;
  if (!named || !cell) replies = AskTerminal(kAnswerLimit, decoder, typed);
  if (!cell) cell = replies.cell;
  PixelProtocol protocol = ChooseProtocol(replies);
  if (options.graphics == Graphics::Kitty) protocol = PixelProtocol::Kitty;
  if (options.graphics == Graphics::Sixel) protocol = PixelProtocol::Sixel;
  if (protocol == PixelProtocol::None) {
    if (options.graphics == Graphics::Frame)
      throw std::runtime_error(
          "--graphics=frame: this terminal shows no pixels (neither sixel nor "
          "kitty graphics)");
    return std::nullopt;
  }
  // Kitty scales an image to the cells it is given; sixel pixels are the terminal's own.
  if (!cell && protocol == PixelProtocol::Kitty) cell = CellPixels{options.dots == 8 ? 8 : 9, 16};
  if (!cell) {
    if (options.graphics != Graphics::Auto)
      throw std::runtime_error(std::string(GraphicsOption(options.graphics)) +
                               ": the terminal does not tell the size of its cells in pixels");
    return std::nullopt;
  }
  return PixelLayer(protocol, *cell, options.dots, options.graphics == Graphics::Frame);
}

// The symbols the options ask for; for auto, sextants only in a terminal
// known to draw them itself, as few fonts have them.
SymbolChoice ChooseSymbols(SymbolSet set) {
  switch (set) {
    case SymbolSet::Blocks:
      return {false, false};
    case SymbolSet::Braille:
      return {true, false};
    case SymbolSet::Sextants:
      return {false, true};
    case SymbolSet::All:
      return {true, true};
    case SymbolSet::Auto:
      break;
  }
  const bool sextants = DrawsSextants(std::getenv("TERM"), std::getenv("TERM_PROGRAM"),
                                      std::getenv("VTE_VERSION"), std::getenv("KITTY_WINDOW_ID"));
  return {true, sextants};
}

class TerminalFrontend final : public RealTimeFrontend {
 public:
  TerminalFrontend(std::optional<ScriptPlayer> player, ColourMode mode, const Options& options,
                   ToneOutputMaker makeSound)
      : RealTimeFrontend(std::move(player)),
        // With the terminal's own few colours a cell cannot mix its two.
        composer_(mode == ColourMode::TrueColour || mode == ColourMode::Indexed256
                      ? SymbolColours::Mixed
                      : SymbolColours::AttributeOnly,
                  ChooseSymbols(options.symbols)),
        writer_(mode) {
    if (!options.mute) sound_.emplace(FindSoundPlace(), std::move(makeSound));
    pixels_ = MakePixelLayer(options, decoder_, typedAhead_);
    escapeHeld_ = decoder_.Waiting();
    escapeSince_ = std::chrono::steady_clock::now();
    ReportScriptFailuresTo([this](const std::string& what) { Say(what); });
  }

  ~TerminalFrontend() override {
    GiveBack();
    // The player outlives this part of the frontend.
    ReportScriptFailuresTo({});
  }

  void WaitForInput(platform::Machine& machine) override;
  std::chrono::milliseconds IdleWait(const platform::Machine& machine) const;

  void SpeakerChanged(platform::Machine& machine) override {
    if (!sound_) return;
    const std::string_view bell =
        sound_->Changed(machine.speaker.Hertz(), machine.clock.Microseconds());
    if (!bell.empty() && session_.Active()) TerminalSession::Write(bell);
  }

 protected:
  void PumpEvents(platform::Machine& machine, std::chrono::milliseconds timeout) override;
  void Present(platform::Machine& machine) override;
  void Finish(platform::Machine& machine) override;

 private:
  void HandleSignals(platform::Machine& machine);
  // True when something came from the terminal.
  bool ReadInput(platform::Machine& machine, std::chrono::milliseconds timeout);
  void TakeKeys(std::string_view bytes);
  void Deliver(const TerminalInput& input);
  void Draw(const platform::Machine& machine);
  void DrawScreen(const platform::Machine& machine, TerminalScreen& screen, const Viewport& view,
                  int terminalRows, TerminalCursor cursor);
  // A line for the user. While the program has the screen it would be drawn
  // over, and go with the alternate screen: it is said once the shell's
  // screen is back.
  void Say(const std::string& what);
  void GiveBack();

  TerminalSession session_;
  std::vector<std::string> held_;  // lines to say once the screen is given back
  KeyDecoder decoder_;
  std::vector<TerminalKey> keys_;
  // Keys typed while the terminal was asked what it can show, for the first pump.
  std::vector<TerminalKey> typedAhead_;
  ScreenComposer composer_;
  ScreenWriter writer_;
  std::optional<PixelLayer> pixels_;
  std::optional<SpeakerSound> sound_;  // empty with --mute
  InputQueue input_;
  bool escapeHeld_ = false;
  std::chrono::steady_clock::time_point escapeSince_{};
  bool inputGone_ = false;
  int idlePumps_ = 0;
  std::uint64_t pumpGeneration_ = 0;

  std::optional<std::uint64_t> shownGeneration_;
  // The size the notice of a too small terminal was shown for.
  std::optional<TerminalSize> noticeSize_;
  std::chrono::steady_clock::time_point lastDraw_{};
  std::string out_;
};

void TerminalFrontend::HandleSignals(platform::Machine& machine) {
  const TerminalSignals signals = session_.TakeSignals();
  if (signals.suspendRequested) {
    session_.Suspend();
    writer_.Invalidate();
    shownGeneration_.reset();
  } else if (signals.continued) {
    session_.Resume();
    writer_.Invalidate();
    shownGeneration_.reset();
  }
  if (signals.resized) {
    if (const auto cell = KernelCellPixels(); cell && pixels_) pixels_->SetCellPixels(*cell);
    writer_.Invalidate();
    shownGeneration_.reset();
  }
  if (signals.breakRequested) EndAsBreak();
  if (!shownGeneration_) Present(machine);
}

void TerminalFrontend::WaitForInput(platform::Machine& machine) {
  PumpEvents(machine, idlePumps_ >= kPumpsBeforeIdle ? IdleWait(machine) : kFrame);
}

std::chrono::milliseconds TerminalFrontend::IdleWait(const platform::Machine& machine) const {
  // A terminal blinks text and the cursor itself; only pixels need waking
  // for, and a key, a signal or a mouse button wakes the wait anyway.
  constexpr std::uint64_t kLimit = std::chrono::microseconds(kTerminalIdleWait).count();
  const std::uint64_t due =
      pixels_ ? pixels_->UntilDue(machine.clock.Microseconds(), kLimit) : kLimit;
  return std::chrono::milliseconds((due + 999) / 1000);
}

void TerminalFrontend::PumpEvents(platform::Machine& machine, std::chrono::milliseconds timeout) {
  for (const TerminalKey& key : std::exchange(typedAhead_, {})) Deliver(TranslateKey(key));
  HandleSignals(machine);
  if (sound_) sound_->Idle();
  input_.Feed(machine, std::chrono::steady_clock::now());
  if (machine.video.Generation() != pumpGeneration_) idlePumps_ = 0;
  pumpGeneration_ = machine.video.Generation();
  if (!machine.keyboard.Empty()) timeout = std::chrono::milliseconds(0);
  const auto now = std::chrono::steady_clock::now();
  const bool read = ReadInput(machine, std::min(timeout, input_.UntilNextButtonChange(now)));
  idlePumps_ = read ? 0 : idlePumps_ + 1;
  HandleSignals(machine);
  input_.Feed(machine, std::chrono::steady_clock::now());
}

bool TerminalFrontend::ReadInput(platform::Machine& machine, std::chrono::milliseconds timeout) {
  if (inputGone_) {
    // No key will come: requests are answered with Esc, so the run ends.
    if (machine.keyboard.Empty()) machine.keyboard.Push(kEscape);
    poll(nullptr, 0, static_cast<int>(timeout.count()));
    return false;
  }
  const auto escapeWait = KeyDecoder::kEscapeWait;
  // A lone Esc byte may start a sequence: it is the Esc key only when nothing
  // follows within the decoder's wait.
  if (escapeHeld_) {
    const auto left = escapeSince_ + escapeWait - std::chrono::steady_clock::now();
    timeout = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(left),
                         std::chrono::milliseconds(0), timeout);
  }
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&input, 1, static_cast<int>(timeout.count()));
  if (ready < 0) return false;  // a signal: seen by the caller
  if (ready == 0) {
    if (escapeHeld_ && std::chrono::steady_clock::now() - escapeSince_ >= escapeWait) {
      keys_.clear();
      decoder_.Flush(keys_);
      for (const TerminalKey& key : keys_) Deliver(TranslateKey(key));
      escapeHeld_ = false;
      return true;
    }
    return false;
  }
  char bytes[4096];
  const ssize_t count = (input.revents & POLLIN) != 0 ? read(STDIN_FILENO, bytes, sizeof bytes) : 0;
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (count <= 0) {
    inputGone_ = true;
    // The terminal has gone: the program ends as if broken off.
    EndAsBreak();
    return true;
  }
  TakeKeys({bytes, static_cast<std::size_t>(count)});
  return true;
}

void TerminalFrontend::TakeKeys(std::string_view bytes) {
  keys_.clear();
  decoder_.Push(bytes, keys_);
  for (const TerminalKey& key : keys_) Deliver(TranslateKey(key));
  // The wait for what follows an Esc starts with the Esc, not with every byte after it.
  const bool held = decoder_.Waiting();
  if (held && (!escapeHeld_ || !keys_.empty())) escapeSince_ = std::chrono::steady_clock::now();
  escapeHeld_ = held;
}

void TerminalFrontend::Deliver(const TerminalInput& input) {
  if (input.kind == TerminalInput::Kind::Break) EndAsBreak();
  input_.Push(input);
}

void TerminalFrontend::Present(platform::Machine& machine) {
  if (!session_.Active()) return;
  const std::uint64_t generation = machine.video.Generation();
  const bool pixelsDue = pixels_ && pixels_->Due(machine.video, machine.clock.Microseconds());
  if (shownGeneration_ == generation && !pixelsDue) return;
  const auto now = std::chrono::steady_clock::now();
  // At most one frame per frame time; the next call shows what is left.
  if (shownGeneration_ && now - lastDraw_ < kFrame) return;
  lastDraw_ = now;
  shownGeneration_ = generation;
  Draw(machine);
}

void TerminalFrontend::Draw(const platform::Machine& machine) {
  out_.clear();
  const TerminalSize size = TerminalSession::Size();
  TerminalCursor cursor = ScreenComposer::Cursor(machine.video);
  TerminalScreen screen = composer_.Compose(machine.video);
  // Which window is in front matters only where part of the screen is hidden.
  const std::optional<CellRect> front =
      HoldsWholeScreen(size) ? std::nullopt : Focus(FrontWindow(screen), composer_.PictureCells());
  const std::optional<Viewport> view = ChooseViewport(size, cursor, front);
  if (view) {
    DrawScreen(machine, screen, *view, size.rows, cursor);
  } else if (!noticeSize_ || noticeSize_->columns != size.columns ||
             noticeSize_->rows != size.rows) {
    writer_.DrawTooSmall(size.columns, size.rows, out_);
    if (pixels_) pixels_->Invalidate();
  }
  noticeSize_ = view ? std::nullopt : std::optional<TerminalSize>(size);
  TerminalSession::Write(out_);
}

void TerminalFrontend::DrawScreen(const platform::Machine& machine, TerminalScreen& screen,
                                  const Viewport& view, int terminalRows, TerminalCursor cursor) {
  CellMask picture = composer_.PictureCells();
  if (view.hintPinned) {
    // The view's last row shows the hint line, never the picture.
    const int row = view.firstRow + view.rows - 1;
    for (int column = 0; column < platform::kScreenColumns; ++column) {
      picture.reset(static_cast<std::size_t>(row) * platform::kScreenColumns + column);
    }
  }
  std::optional<CellArea> area;
  if (pixels_) {
    area = pixels_->Area(picture, view, terminalRows);
    if (area) PixelLayer::Cover(screen, *area);
    // The frame's pixels show the cursor themselves.
    if (pixels_->Animated()) cursor = TerminalCursor{};
  }
  PinHintLine(screen, view);
  MarkHiddenEdges(screen, view, picture);
  // The hint line shown in the view's last row has no cursor of its own.
  if (view.hintPinned && cursor.row == view.firstRow + view.rows - 1) cursor = TerminalCursor{};
  const bool cleared = !writer_.Valid() || writer_.View() != view;
  writer_.Draw(screen, cursor, out_, view);
  if (!pixels_) return;
  if (cleared) pixels_->Invalidate();
  if (pixels_->Update(machine.video, machine.clock.Microseconds(), view, area,
                      std::chrono::steady_clock::now(), out_))
    writer_.PutCursorBack(out_);
}

void TerminalFrontend::GiveBack() {
  if (!session_.Active()) return;
  if (pixels_) TerminalSession::Write(pixels_->Remove());
  session_.Leave();
  for (const std::string& what : held_) Say(what);
  held_.clear();
  if (sound_ && !sound_->Failure().empty()) Say(sound_->Failure());
}

void TerminalFrontend::Say(const std::string& what) {
  if (session_.Active()) {
    held_.push_back(what);
  } else {
    std::fprintf(stderr, "picture-test: %s\n", what.c_str());
  }
}

void TerminalFrontend::Finish(platform::Machine& machine) {
  GiveBack();
  // What the program leaves on its screen stays readable in the scrollback.
  TerminalSession::Write(KeptScreenLines(machine));
}

}  // namespace

bool TerminalAvailable() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::string_view(term) == "dumb") return false;
  return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
}

std::unique_ptr<platform::Frontend> MakeTerminalFrontend(const Options& options,
                                                         std::optional<ScriptPlayer> player,
                                                         ToneOutputMaker makeSound) {
  ColourMode mode = ColourModeFor(std::getenv("COLORTERM"), std::getenv("TERM"));
  switch (options.colours) {
    case TerminalColours::True:
      mode = ColourMode::TrueColour;
      break;
    case TerminalColours::Indexed256:
      mode = ColourMode::Indexed256;
      break;
    case TerminalColours::Sixteen:
      mode = ColourMode::Palette16;
      break;
    case TerminalColours::Two:
      mode = ColourMode::Mono;
      break;
    case TerminalColours::Auto:
      break;
  }
  return std::make_unique<TerminalFrontend>(std::move(player), mode, options, std::move(makeSound));
}

}  // namespace host
