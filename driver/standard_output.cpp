#include "driver/standard_output.h"

namespace driver {

namespace {

std::string CaptureName(const host::ScriptStep& step) {
  using Kind = host::ScriptStep::Kind;
  switch (step.kind) {
    case Kind::Dump:
      return "{dump:-}";
    case Kind::Text:
      return "{text:-}";
    case Kind::Shot:
      return "{shot:-}";
    case Kind::Vga:
      return "{vga:-}";
    default:
      return {};
  }
}

}  // namespace

std::optional<std::string> StandardOutputClash(const host::Options& options,
                                               const std::vector<host::ScriptStep>& steps,
                                               bool terminalShows) {
  std::vector<std::string> writers;
  if (terminalShows) writers.emplace_back("the terminal display");
  if (options.sound == "-") writers.emplace_back("--sound=-");
  for (const host::ScriptStep& step : steps) {
    const std::string name = CaptureName(step);
    if (!name.empty() && step.path == "-") {
      writers.push_back(name);
      break;
    }
  }
  if (writers.size() < 2) return std::nullopt;
  return writers[0] + " and " + writers[1] +
         " would both write to standard output; give one of them a file name";
}

}  // namespace driver
