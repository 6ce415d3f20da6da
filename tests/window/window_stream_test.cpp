#include "window/window_stream.h"

#include <vector>

#include "platform/memory_stream.h"
#include "window_fixture.h"

namespace {

namespace status = platform::stream_status;
using Bytes = std::vector<std::uint8_t>;
using window::MakeWindow;
using window::TextWindow;
using window::WindowPtr;

class WindowStreamTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    platform::InitStreamRegistry();
    window::InitTextWindow();
  }

  // Every setting the record carries, each with a value of its own.
  static void SetEverything(TextWindow& w) {
    w.ShadowOn = true;
    w.ShadowBackColor = 2;
    w.ShadowTextColor = 9;
    w.EditFresh = true;
    w.EditColorsOn = true;
    w.EditBackColor = 3;
    w.EditTextColor = 4;
    w.FreshBackColor = 5;
    w.FreshTextColor = 6;
    w.EditFilter = 2;
    w.EditInsert = false;
    w.EditMask = '*';
    w.Framed = true;
    w.FrameStyle = window::kFrameDouble;
  }

  static std::uint16_t OtherScreen(int x, int y) {
    return static_cast<std::uint16_t>(('0' + (x * y) % 10) | ((0x70 + x % 8) << 8));
  }
  void PaintOtherScreen() {
    for (int y = 1; y <= 25; ++y) {
      for (int x = 1; x <= 80; ++x) machine.WriteTextCell(x - 1, y - 1, OtherScreen(x, y));
    }
  }

  struct Unchanged {
    std::array<std::uint8_t, 4000> screen;
    platform::ConsoleRect rect;
    int cursorRow, cursorColumn;
    std::size_t heap;
  };
  Unchanged Snapshot() const {
    return {machine.video.Screen(), machine.console.Window(), machine.video.CursorRow(),
            machine.video.CursorColumn(), machine.heap.Used()};
  }
  void ExpectUnchanged(const Unchanged& before) const {
    EXPECT_EQ(machine.video.Screen(), before.screen);
    EXPECT_EQ(machine.console.Window().left, before.rect.left);
    EXPECT_EQ(machine.console.Window().top, before.rect.top);
    EXPECT_EQ(machine.console.Window().right, before.rect.right);
    EXPECT_EQ(machine.console.Window().bottom, before.rect.bottom);
    EXPECT_EQ(machine.video.CursorRow(), before.cursorRow);
    EXPECT_EQ(machine.video.CursorColumn(), before.cursorColumn);
    EXPECT_EQ(machine.heap.Used(), before.heap);
  }
};

TEST_F(WindowStreamTest, A3x2WindowIsStoredAs32BytesAndPutAs34) {
  WindowPtr w = MakeWindow(10, 5, 12, 6, 1, 14);
  w->PutCell(2, 1, 'X', 0x4E);
  SetEverything(*w);
  // clang-format off
  const Bytes record = {
      1, 14, 10, 5, 12, 6,                                      // colours, corners
      ' ', 0x1E, 'X', 0x4E, ' ', 0x1E, ' ', 0x1E, ' ', 0x1E, ' ', 0x1E,  // cells
      1, 2, 9, 1, 1, 3, 4, 5, 6, 2, 0, '*', 1, 0xCD};          // settings
  // clang-format on
  const auto screen = machine.video.Screen();
  const Bytes cells(w->Cells.Data(), w->Cells.Data() + 12);
  const Bytes saved(w->SavedCells.Data(), w->SavedCells.Data() + 12);

  platform::MemoryStream stored;
  window::Store(*w, stored);
  EXPECT_EQ(stored.Bytes(), record);
  platform::MemoryStream put;
  platform::Put(put, w.get());
  ASSERT_EQ(put.GetSize(), 34u);
  EXPECT_EQ(put.Bytes()[0], 0xFA);
  EXPECT_EQ(put.Bytes()[1], 0x00);
  EXPECT_TRUE(std::equal(record.begin(), record.end(), put.Bytes().begin() + 2));

  // Storing changed neither the window nor the screen.
  EXPECT_EQ(machine.video.Screen(), screen);
  EXPECT_EQ(Bytes(w->Cells.Data(), w->Cells.Data() + 12), cells);
  EXPECT_EQ(Bytes(w->SavedCells.Data(), w->SavedCells.Data() + 12), saved);
  EXPECT_EQ(w->EditMask, '*');
}

TEST_F(WindowStreamTest, LoadRebuildsTheWindowOverTheScreenItFinds) {
  WindowPtr original = MakeWindow(20, 8, 27, 12, 1, 14);
  original->PutCell(3, 2, 'Q', 0x5A);
  original->SetShadow(0, 8);
  SetEverything(*original);
  original->Zooming = true;
  platform::MemoryStream stream;
  platform::Put(stream, original.get());

  PaintOtherScreen();
  stream.Seek(0);
  WindowPtr w = platform::Get<TextWindow>(stream);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(stream.Status(), status::kOk);

  EXPECT_EQ(w->BackColor, 1);
  EXPECT_EQ(w->TextColor, 14);
  EXPECT_EQ(w->Attr, 0x1E);
  EXPECT_EQ(w->X1 + w->Y1 * 100 + w->X2 * 10'000 + w->Y2 * 1'000'000,
            20 + 800 + 270'000 + 12'000'000);
  EXPECT_EQ(w->Width, 8);
  EXPECT_EQ(w->Height, 5);
  EXPECT_TRUE(w->ShadowOn);
  EXPECT_EQ(w->ShadowBackColor, 2);
  EXPECT_EQ(w->ShadowTextColor, 9);
  EXPECT_EQ(w->ShadowAttr, 0x29);
  EXPECT_TRUE(w->EditFresh);
  EXPECT_TRUE(w->EditColorsOn);
  EXPECT_EQ(w->EditBackColor, 3);
  EXPECT_EQ(w->EditTextColor, 4);
  EXPECT_EQ(w->FreshBackColor, 5);
  EXPECT_EQ(w->FreshTextColor, 6);
  EXPECT_EQ(w->EditFilter, 2);
  EXPECT_FALSE(w->EditInsert);
  EXPECT_TRUE(w->Framed);
  EXPECT_EQ(w->FrameStyle, window::kFrameDouble);
  EXPECT_EQ(w->EditMask, ' ');
  EXPECT_FALSE(w->Zooming);

  // The body is as stored; the shadow is made of the new background, and the
  // screen shows it all at once.
  for (int row = 1; row <= 5; ++row) {
    for (int col = 1; col <= 8; ++col) {
      const int x = 19 + col, y = 7 + row;
      std::uint16_t expected = Content(*original, col, row);
      if (col == 8 || row == 5) {
        const bool plain = col == 8 ? row == 1 : col == 1;
        expected = plain ? OtherScreen(x, y)
                         : static_cast<std::uint16_t>((OtherScreen(x, y) & 0xFF) | 0x2900);
      }
      EXPECT_EQ(Content(*w, col, row), expected) << col << "," << row;
      EXPECT_EQ(Screen(x, y), expected) << col << "," << row;
    }
  }
  EXPECT_EQ(Screen(19, 8), OtherScreen(19, 8));
  EXPECT_EQ(Screen(28, 12), OtherScreen(28, 12));
  EXPECT_EQ(machine.console.Window().right, 79);
  EXPECT_EQ(machine.video.CursorRow(), 25);

  // What it saved is the screen as Load found it.
  window::CloseWindow(w);
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(Screen(x, y), OtherScreen(x, y));
  }
}

TEST_F(WindowStreamTest, EveryTruncatedRecordGivesNoWindowAndChangesNothing) {
  WindowPtr w = MakeWindow(10, 5, 12, 6, 1, 14);
  w->SetShadow(0, 8);
  platform::MemoryStream full;
  platform::Put(full, w.get());
  const Bytes& bytes = full.Bytes();
  window::SetCrtWindow(1, 1, 80, 25);  // not the record's rectangle
  machine.console.GotoXY(3, 4);
  const Unchanged before = Snapshot();
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    platform::MemoryStream stream{std::span(bytes).first(length)};
    EXPECT_EQ(platform::Get<TextWindow>(stream), nullptr) << length;
    EXPECT_EQ(stream.Status(), status::kReadError) << length;
    ExpectUnchanged(before);
  }
  platform::MemoryStream whole(bytes);
  EXPECT_NE(platform::Get<TextWindow>(whole), nullptr);
}

TEST_F(WindowStreamTest, CornersNoWindowCanHaveAreRejectedBeforeTheCells) {
  struct Corners {
    std::uint8_t x1, y1, x2, y2;
  };
  const Unchanged before = Snapshot();
  for (const Corners c :
       {Corners{0, 1, 3, 2}, Corners{1, 0, 3, 2}, Corners{4, 1, 3, 2}, Corners{1, 3, 3, 2},
        Corners{78, 1, 81, 2}, Corners{1, 24, 3, 26}, Corners{255, 255, 255, 255}}) {
    Bytes bytes = {0xFA, 0, 1, 14, c.x1, c.y1, c.x2, c.y2};
    bytes.resize(bytes.size() + 12 + 14, ' ');
    platform::MemoryStream stream(bytes);
    EXPECT_EQ(platform::Get<TextWindow>(stream), nullptr);
    EXPECT_EQ(stream.Status(), status::kInitError);
    EXPECT_EQ(stream.ErrorInfo(), window::kTextWindowStreamId);
    EXPECT_EQ(stream.GetPos(), 8u);
    ExpectUnchanged(before);
  }
}

TEST_F(WindowStreamTest, TheWindowTypeIsRegisteredOnceUnderId250) {
  const platform::StreamRec* record = platform::FindStreamRec(250);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(*record->Type, typeid(TextWindow));
  // A second registration on the same machine is the program's fault; a
  // fresh machine starts with no types.
  EXPECT_EQ(platform::RunProgram(machine, [] { window::InitTextWindow(); }),
            platform::kStreamRegistrationError);
  platform::Machine other;
  EXPECT_EQ(platform::RunProgram(other, [] { window::InitTextWindow(); }), 0);
}

}  // namespace
