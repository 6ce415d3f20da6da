#pragma once
// The option parser's refusals in the programs' own words: one line that
// names the option, what it takes, and where to read more.

#include <CLI/CLI.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cli {

// What an option takes, as a person would say it: {"--dots", "8 or 9"}.
struct OptionTakes {
  std::string_view name;
  std::string_view takes;
};

// "unknown option --bogus; see picture-test --help", "--dots takes 8 or 9,
// not 7; see ...", "--display needs a value: auto, ...; see ...".
std::string RefusalLine(const CLI::ParseError& error, std::string_view program,
                        std::span<const OptionTakes> takes, int argc, const char* const* argv);

// The first option given an empty value, as `--sound=` or `--sound ""`, or
// none. The parser would take the argument after `--sound=` as its value.
std::optional<std::string> OptionWithEmptyValue(const CLI::App& app, int argc,
                                                const char* const* argv);

// "--sound needs a value; it was given an empty one; see picture-test --help".
std::string EmptyValueLine(std::string_view option, std::string_view program);

}  // namespace cli
