// Picture cells in a terminal: what matching a whole picture costs, and what
// a frame costs once the picture is known. How good the symbols look is
// measured by symbol_tone_bench.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/terminal/glyphs.h"
#include "host/terminal/output.h"
#include "host/terminal/screen.h"
#include "host/terminal/symbol_matcher.h"
#include "picture/font_control.h"
#include "picture/picture_font.h"
#include "platform/machine.h"

namespace {

using host::CellSymbol;
using host::Glyph;

const char* const kSamples[] = {"TEST_FT.PUT", "HILLS.PUT", "MOON.PUT", "SPHERE.PUT"};

std::filesystem::path SamplePath(const std::string& name) {
  return std::filesystem::path(PT_SAMPLES) / name;
}

// Slices a sample the way the program does; the codes of its cells in order.
std::vector<std::uint8_t> SliceSample(const std::string& name) {
  std::ifstream in(SamplePath(name), std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  picture::InitPictureFont();
  picture::BuildPictureFont(bytes.data(), static_cast<std::uint16_t>(bytes.size()), 16, 0);
  std::vector<std::uint8_t> codes;
  for (std::uint16_t row = 1; row <= picture::PictureRows(); ++row) {
    const platform::Text255 text = picture::PictureRowText(row);
    for (std::uint8_t code : text.View()) codes.push_back(code);
  }
  return codes;
}

// The glyphs of the sample that no font knows: the cells drawn with symbols.
std::vector<Glyph> PictureGlyphs(const std::string& name) {
  const std::vector<std::uint8_t> codes = SliceSample(name);
  const host::GlyphCatalogue catalogue;
  const auto& font = picture::PictureState().PictureFont;
  std::vector<Glyph> glyphs;
  for (std::uint8_t code : codes) {
    Glyph glyph;
    std::copy_n(font.begin() + code * 16, 16, glyph.begin());
    if (!catalogue.Character(code, glyph)) glyphs.push_back(glyph);
  }
  return glyphs;
}

void MatchPicture(benchmark::State& state) {
  platform::Machine machine;
  platform::CurrentMachineScope scope(machine);
  const std::string name = kSamples[state.range(0)];
  const std::vector<Glyph> glyphs = PictureGlyphs(name);
  const host::SymbolMatcher matcher;
  for (auto _ : state) {
    for (const Glyph& glyph : glyphs) {
      CellSymbol symbol = matcher.Match(glyph);
      benchmark::DoNotOptimize(symbol);
    }
  }
  state.counters["symbol_cells"] = static_cast<double>(glyphs.size());
  state.SetLabel(name + ", whole picture matched");
}

BENCHMARK(MatchPicture)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The program's screen with the sailboat: frame, shading, window, picture.
void ShowSample(platform::Machine& machine) {
  SliceSample("TEST_FT.PUT");
  picture::EnterPictureMode();
  picture::LoadPictureFont();
  for (int i = 0; i < 2000; ++i) {
    machine.WriteTextCell(i % 80, i / 80,
                          static_cast<std::uint16_t>((i % 3 == 0 ? 0xB2 : 'A' + i % 26) | 0x1600));
  }
  for (std::uint16_t row = 1; row <= picture::PictureRows(); ++row) {
    const platform::Text255 text = picture::PictureRowText(row);
    int column = 6;
    for (std::uint8_t code : text.View()) {
      machine.WriteTextCell(column++, 6 + row, static_cast<std::uint16_t>(code | 0x1F00));
    }
  }
}

void ComposeFrame(benchmark::State& state) {
  platform::Machine machine;
  platform::CurrentMachineScope scope(machine);
  ShowSample(machine);
  host::ScreenComposer composer;
  composer.Compose(machine.video);  // the picture is matched once
  for (auto _ : state) {
    host::TerminalScreen screen = composer.Compose(machine.video);
    benchmark::DoNotOptimize(screen.data());
  }
  state.SetLabel("80x25 cells with a known picture");
}

BENCHMARK(ComposeFrame)->Unit(benchmark::kMicrosecond);

void WriteChangedCells(benchmark::State& state) {
  platform::Machine machine;
  platform::CurrentMachineScope scope(machine);
  ShowSample(machine);
  host::ScreenComposer composer;
  const host::TerminalScreen first = composer.Compose(machine.video);
  host::TerminalScreen second = first;
  const auto changed = static_cast<int>(state.range(0));
  for (int i = 0; i < changed; ++i) second[i * 7 % 2000].character = U'#';
  host::ScreenWriter writer(host::ColourMode::TrueColour);
  std::string out;
  writer.Draw(first, {}, out);
  std::size_t bytes = 0;
  bool flip = false;
  for (auto _ : state) {
    out.clear();
    writer.Draw(flip ? first : second, {}, out);
    flip = !flip;
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetLabel(std::to_string(changed) + " cells changed");
}

BENCHMARK(WriteChangedCells)->Arg(0)->Arg(80)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
