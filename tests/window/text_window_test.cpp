#include "window/text_window.h"

#include <iterator>
#include <utility>
#include <vector>

#include "platform/cp866.h"
#include "window_fixture.h"

namespace {

using window::MakeWindow;

TEST_F(WindowTest, MakeWindowSavesTheScreenAndFillsContent) {
  auto w = MakeWindow(10, 5, 20, 8, 1, 14);
  EXPECT_EQ(w->Width, 11);
  EXPECT_EQ(w->Height, 4);
  EXPECT_EQ(w->Attr, 0x1E);
  EXPECT_EQ(w->Cells.Size(), 88u);
  for (int row = 1; row <= 4; ++row) {
    for (int col = 1; col <= 11; ++col) {
      std::uint8_t ch = 0, attr = 0;
      w->GetSavedCell(static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row), ch, attr);
      EXPECT_EQ(Cell(ch, attr), Background(9 + col, 4 + row));
      EXPECT_EQ(Content(*w, col, row), Cell(' ', 0x1E));
    }
  }
  EXPECT_TRUE(ScreenIsBackground());         // nothing shows before ShowWindow
  EXPECT_EQ(machine.video.CursorRow(), 25);  // hidden below the screen
  EXPECT_EQ(machine.console.Window().left, 9);
  EXPECT_EQ(machine.console.Window().bottom, 7);
  EXPECT_EQ(w->ShadowAttr, 0x0F);
  EXPECT_EQ(w->EditMask, ' ');
  EXPECT_TRUE(w->EditInsert);
  EXPECT_EQ(w->FrameStyle, ' ');
}

TEST_F(WindowTest, ExtremeSizes) {
  auto full = MakeWindow(1, 1, 80, 25, 0, 7);
  EXPECT_EQ(full->Cells.Size(), 4000u);
  EXPECT_EQ(full->SavedCells.Size(), 4000u);
  auto one = MakeWindow(5, 5, 5, 5, 0, 7);
  EXPECT_EQ(one->Cells.Size(), 2u);
}

TEST_F(WindowTest, BadCornersEndWithTheFatalReport) {
  struct Corners {
    std::uint8_t x1, y1, x2, y2;
  };
  for (const Corners c : {Corners{0, 1, 10, 10}, Corners{10, 1, 9, 10}, Corners{1, 1, 81, 10},
                          Corners{1, 1, 10, 26}, Corners{1, 0, 10, 10}, Corners{1, 10, 10, 9}}) {
    platform::Machine m;
    const int code = platform::RunProgram(m, [c] { MakeWindow(c.x1, c.y1, c.x2, c.y2, 1, 7); });
    EXPECT_EQ(code, 1);
    auto row = [&m](int y) {
      std::string chars;
      for (int x = 0; x < 80; ++x) chars += static_cast<char>(m.ReadTextCell(x, y - 1) & 0xFF);
      return chars.substr(0, chars.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(row(1), "");  // the bell line
    EXPECT_EQ(row(2),
              std::string(platform::Cp866Literal{"Критический сбой в обьекте Text Window"}));
    EXPECT_EQ(row(3), std::string(platform::Cp866Literal{
                          "Неправильно заданны координаты размещения для MakeWindow"}));
    EXPECT_EQ(row(4), std::string(platform::Cp866Literal{
                          "Выполнение программы прекращается, обращайтесь к программисту"}));
    EXPECT_EQ(m.ReadTextCell(79, 24), 0x0720);  // cleared grey on black
    ASSERT_FALSE(m.speaker.Events().empty());   // the bell sounded
  }
}

TEST_F(WindowTest, AttributeArithmeticInBothOrders) {
  auto w = MakeWindow(1, 1, 5, 5, 0, 0);
  w->SetBackColor(4);
  w->SetTextColor(0x8F);
  EXPECT_EQ(w->Attr, 0xCF);
  w->SetTextColor(0x8F);
  w->SetBackColor(4);
  EXPECT_EQ(w->Attr, 0xCF);
  w->SetBackColor(17);  // 17 * 16 wraps in 8 bits to 0x10
  EXPECT_EQ(w->Attr, 0x9F);
}

TEST_F(WindowTest, DoneLeavesTheScreenCloseRestoresIt) {
  auto w = MakeWindow(3, 3, 30, 10, 2, 7);
  w->ShowWindow();
  EXPECT_NE(Screen(3, 3), Background(3, 3));
  auto painted = machine.video.Screen();
  auto other = MakeWindow(40, 12, 50, 20, 2, 7);
  window::Done(other);
  EXPECT_EQ(machine.video.Screen(), painted);
  window::CloseWindow(w);
  EXPECT_EQ(w, nullptr);
  EXPECT_TRUE(ScreenIsBackground());
  EXPECT_EQ(machine.heap.Used(), 0u);
}

TEST_F(WindowTest, SetCrtWindowChecksNothingAndKeepsTheCursor) {
  machine.video.SetCursor(7, 9);
  window::SetCrtWindow(90, 30, 2, 1);
  EXPECT_EQ(machine.console.Window().left, 89);
  EXPECT_EQ(machine.console.Window().top, 29);
  EXPECT_EQ(machine.console.Window().right, 1);
  EXPECT_EQ(machine.video.CursorColumn(), 7);
  EXPECT_EQ(machine.video.CursorRow(), 9);
}

// Positions outside the window reach no buffer, whatever writes or reads
// there: the cells outside are not touched and none inside changes in their
// place, neither in the content nor in the saved screen, nor on the screen.
TEST_F(WindowTest, PositionsOutsideTheWindowTouchNoBuffer) {
  using Operation = void (*)(window::TextWindow&);
  const Operation operations[] = {
      [](window::TextWindow& w) { w.PutCell(0, 2, 'x', 0x4F); },
      [](window::TextWindow& w) { w.PutCell(11, 1, 'x', 0x4F); },
      [](window::TextWindow& w) { w.PutCell(1, 0, 'x', 0x4F); },
      [](window::TextWindow& w) { w.PutCell(1, 7, 'x', 0x4F); },
      [](window::TextWindow& w) { w.PutCell(255, 255, 'x', 0x4F); },
      [](window::TextWindow& w) { w.PutCharBoth(0, 1, 'x'); },
      [](window::TextWindow& w) { w.DrawFrame(0, 0, 11, 7, window::kBuffer, 0xCD); },
      [](window::TextWindow& w) { w.DrawFrame(0, 0, 11, 7, window::kBoth, 0xC4); },
      [](window::TextWindow& w) { w.DrawFrame(11, 7, 255, 255, window::kBoth, 0x41); },
      [](window::TextWindow& w) { w.DrawFrame(0, 0, 11, 7, window::kScreen, 0); },
      [](window::TextWindow& w) { w.DrawFrame(0, 0, 255, 255, window::kScreen, 0); },
      [](window::TextWindow& w) {
        w.Zooming = true;
        w.DrawFrame(0, 0, 11, 7, window::kScreen, 0);
        w.Zooming = false;
      },
  };
  for (std::size_t i = 0; i < std::size(operations); ++i) {
    auto w = MakeWindow(11, 11, 20, 16, 1, 7);  // 10x6
    const std::vector<std::uint8_t> cells(w->Cells.Data(), w->Cells.Data() + w->Cells.Size());
    const std::vector<std::uint8_t> saved(w->SavedCells.Data(),
                                          w->SavedCells.Data() + w->SavedCells.Size());
    operations[i](*w);
    EXPECT_EQ(std::vector<std::uint8_t>(w->Cells.Data(), w->Cells.Data() + w->Cells.Size()), cells)
        << i;
    EXPECT_EQ(std::vector<std::uint8_t>(w->SavedCells.Data(),
                                        w->SavedCells.Data() + w->SavedCells.Size()),
              saved)
        << i;
    EXPECT_TRUE(ScreenIsBackground()) << i;
    window::Done(w);
  }
}

TEST_F(WindowTest, GetsOutsideTheWindowLeaveTheirResults) {
  auto w = MakeWindow(11, 11, 20, 16, 1, 7);
  for (const auto& [col, row] : {std::pair{0, 1}, {11, 1}, {1, 0}, {1, 7}, {255, 255}}) {
    std::uint8_t ch = 'q', attr = 0x5A;
    w->GetCell(static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row), ch, attr);
    w->GetSavedCell(static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row), ch, attr);
    EXPECT_EQ(Cell(ch, attr), Cell('q', 0x5A)) << col << "," << row;
  }
}

TEST_F(WindowTest, PutTextFromColumnZeroStoresOnlyWhatFallsInside) {
  auto w = MakeWindow(11, 11, 20, 16, 1, 7);
  w->PutText(0, 2, "xyz");
  EXPECT_EQ(Content(*w, 10, 1), Cell(' ', 0x17));  // where column 0 of row 2 would alias
  EXPECT_EQ(Content(*w, 1, 2), Cell('y', 0x17));
  EXPECT_EQ(Content(*w, 2, 2), Cell('z', 0x17));
  EXPECT_EQ(Content(*w, 3, 2), Cell(' ', 0x17));
}

}  // namespace
