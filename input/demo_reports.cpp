#include "input/demo_reports.h"

#include "input/key_source.h"
#include "platform/cp866.h"
#include "platform/machine.h"

namespace input {

namespace {

constexpr std::uint8_t kBell = 7;
constexpr int kFailureExit = 1;
constexpr int kAbortExit = 255;

constexpr platform::Cp866Literal kCreateError{"Ошибка создания демонстрационного файла"};
constexpr platform::Cp866Literal kOpenError{"Ошибка открытия демонстрационного файла"};
constexpr platform::Cp866Literal kWriteError{"Ошибка записи"};
constexpr platform::Cp866Literal kReadError{"Ошибка чтения"};
constexpr platform::Cp866Literal kOfDemoFile{" демонстрационного файла"};
constexpr platform::Cp866Literal kInterrupted{"Прерывание демонстрационной версии"};
constexpr platform::Cp866Literal kSyncError{"Ошибка синхронизации #2, модуль DEF"};

// The rectangle is cleared in the colours that were in force; the report
// itself is bright white on black.
platform::Console& BeginReport() {
  platform::Console& console = platform::CurrentMachine().console;
  console.ClrScr();
  console.TextColor(15);
  console.TextBackground(0);
  return console;
}

[[noreturn]] void EndReport(bool closeFile, int exitCode) {
  if (closeFile) InputState().DemoFile.Close();
  platform::Halt(exitCode);
}

void BellLine(platform::Console& console) {
  console.WriteChar(kBell);
  console.WriteLn();
}

void FileErrorLines(platform::Console& console, std::string_view what) {
  console.WriteLn();
  console.Write(what);
  console.WriteLn(kOfDemoFile);
  console.WriteLn();
}

}  // namespace

void CreateReport() {
  platform::Console& console = BeginReport();
  BellLine(console);
  console.WriteLn(kCreateError);
  EndReport(false, kFailureExit);
}

void OpenReport() {
  platform::Console& console = BeginReport();
  BellLine(console);
  console.WriteLn(kOpenError);
  EndReport(false, kFailureExit);
}

void WriteReport() {
  FileErrorLines(BeginReport(), kWriteError);
  EndReport(true, kFailureExit);
}

void ReadReport() {
  FileErrorLines(BeginReport(), kReadError);
  EndReport(true, kFailureExit);
}

void AbortReport() {
  // Playback may be stopped inside any window; the report takes the whole screen.
  platform::CurrentMachine().console.SetWindow(1, 1, platform::kScreenColumns,
                                               platform::kScreenRows);
  platform::Console& console = BeginReport();
  console.WriteLn();
  console.WriteLn(kInterrupted);
  console.WriteLn();
  EndReport(true, kAbortExit);
}

void SyncReport(std::uint8_t record) {
  platform::Console& console = BeginReport();
  BellLine(console);
  console.WriteLn(kSyncError);
  console.Write("Ch = ");
  // As a glyph: a control byte must not ring, move the cursor or break the line.
  console.WriteGlyph(record);
  console.Write("  ");
  console.WriteNumber(record);
  console.WriteLn();
  console.WriteLn();
  EndReport(true, kFailureExit);
}

}  // namespace input
