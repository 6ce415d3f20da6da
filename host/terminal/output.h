#pragma once
// Turns terminal cells into the bytes that show them: only the cells that
// changed since the last frame, with as few cursor moves and colour changes
// as the run of changes allows.

#include <optional>
#include <string>
#include <vector>

#include "host/terminal/screen.h"
#include "host/terminal/viewport.h"

namespace host {

class ScreenWriter {
 public:
  explicit ScreenWriter(ColourMode mode) : mode_(mode) {}

  // Appends what turns the last frame into this one, showing the cells of the
  // view where it stands on the terminal.
  void Draw(const TerminalScreen& screen, const TerminalCursor& cursor, std::string& out,
            const Viewport& view = kWholeScreen);
  // Something else moved the terminal's cursor (an image was drawn): puts it
  // back where the screen has it.
  void PutCursorBack(std::string& out);

  bool Valid() const { return valid_; }
  const Viewport& View() const { return view_; }
  // The terminal's content is unknown (a resize, a resume, a notice shown):
  // the next Draw clears it and sends every cell.
  void Invalidate() { valid_ = false; }

  // A terminal too small for the screen: a notice in place of a garbled picture.
  void DrawTooSmall(int columns, int rows, std::string& out);

  // The whole screen at the terminal's top left.
  static constexpr Viewport kWholeScreen{0, 0, platform::kScreenColumns, platform::kScreenRows,
                                         0, 0};

 private:
  // The colours a run of cells needs: those the cells show; empty where
  // none shows it, so any pen will do.
  struct PenNeed {
    std::optional<platform::Rgb> foreground, background;
    std::optional<bool> blink;
  };
  // Changed cells side by side in a row that one pen draws.
  struct Run {
    int row = 0, first = 0, last = 0;
    PenNeed need;
    CellColours otherwise;  // the first cell's, for what needs setting after a reset
  };

  void DrawInOrder(const TerminalScreen& screen, const Viewport& view, std::string& out);
  void DrawByPen(const TerminalScreen& screen, const Viewport& view, std::string& out);
  std::vector<Run> ChangedRuns(const TerminalScreen& screen, const Viewport& view) const;
  void WriteCell(const TerminalScreen& screen, int column, int row, std::string& out);
  void MoveTo(int column, int row, std::string& out);
  void SetPen(const TerminalCell& cell, std::string& out);
  void SetPen(const PenNeed& need, const CellColours& otherwise, std::string& out);
  void SetMonoPen(const TerminalCell& cell, std::string& out);
  void PlaceCursor(const TerminalCursor& cursor, std::string& out);
  // The terminal shows the two colours alike in this colour mode.
  bool SameColour(platform::Rgb a, platform::Rgb b) const;
  // The cell would look as it should written with this pen.
  bool LooksTheSameWith(const TerminalCell& cell, const CellColours& pen) const;
  // Adds what the cell shows to the need; false, changing nothing, when one
  // pen cannot draw both.
  bool Join(PenNeed& need, const TerminalCell& cell) const;
  bool Meets(const CellColours& pen, const PenNeed& need) const;

  ColourMode mode_;
  TerminalScreen shown_{};
  bool valid_ = false;
  // The colours the terminal writes in; empty when unknown.
  std::optional<CellColours> pen_;
  bool monoReverse_ = false;
  // Where the terminal's cursor is, in screen cells; column -1 when unknown.
  int column_ = -1, row_ = -1;
  Viewport view_ = kWholeScreen;
  TerminalCursor cursor_;
  bool cursorKnown_ = false;
};

}  // namespace host
