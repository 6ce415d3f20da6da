#include "cli/option_errors.h"

#include <optional>

#include "files/printable_name.h"

namespace cli {

namespace {

// The arguments the parser did not expect, as its message lists them.
std::string Unexpected(const std::string& message) {
  const std::size_t colon = message.find(": ");
  return colon == std::string::npos ? message : message.substr(colon + 2);
}

// The option a message is about: its first word, when that is an option.
std::optional<std::string> OptionOf(std::string message) {
  // A value of the wrong type: "Could not convert: --width = abc".
  constexpr std::string_view kConversion = "Could not convert: ";
  if (message.starts_with(kConversion)) message.erase(0, kConversion.size());
  if (!message.starts_with("--")) return std::nullopt;
  const std::size_t end = message.find_first_of(": ");
  return message.substr(0, end);
}

// The value given to the option on the command line; empty when none was.
std::optional<std::string> ValueGiven(const std::string& option, int argc,
                                      const char* const* argv) {
  std::optional<std::string> value;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg.starts_with(option + "=")) {
      value = std::string(arg.substr(option.size() + 1));
    } else if (arg == option) {
      value.reset();
      if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--")) value = argv[++i];
    }
  }
  return value;
}

std::optional<std::string_view> TakesOf(const std::string& option,
                                        std::span<const OptionTakes> takes) {
  for (const OptionTakes& entry : takes) {
    if (entry.name == option) return entry.takes;
  }
  return std::nullopt;
}

std::string Explained(const CLI::ParseError& error, std::span<const OptionTakes> takes, int argc,
                      const char* const* argv) {
  std::string message = error.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    const std::string extra = Unexpected(message);
    return (extra.starts_with("-") ? "unknown option " : "unexpected argument ") + extra;
  }
  const auto option = OptionOf(message);
  const auto taken = option ? TakesOf(*option, takes) : std::nullopt;
  if (!taken) return message;
  const auto value = ValueGiven(*option, argc, argv);
  if (!value) return *option + " needs a value: " + std::string(*taken);
  return *option + " takes " + std::string(*taken) + ", not " + *value;
}

}  // namespace

std::string RefusalLine(const CLI::ParseError& error, std::string_view program,
                        std::span<const OptionTakes> takes, int argc, const char* const* argv) {
  // The line quotes what was typed, whose control characters would steer the terminal.
  return files::PrintableName(Explained(error, takes, argc, argv)) + "; see " +
         std::string(program) + " --help";
}

// An empty value is looked for before parsing: `--sound= PICTURE.PUT` would
// otherwise write the sound over the picture.
std::optional<std::string> OptionWithEmptyValue(const CLI::App& app, int argc,
                                                const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (!arg.starts_with("--")) continue;
    const std::size_t equals = arg.find('=');
    const std::string name(arg.substr(0, equals));
    const CLI::Option* option = app.get_option_no_throw(name);
    if (option == nullptr || option->get_expected_min() == 0) continue;
    if (equals != std::string_view::npos) {
      if (equals + 1 == arg.size()) return name;
    } else if (i + 1 < argc) {
      const std::string_view value = argv[i + 1];
      if (value.empty()) return name;
      if (!value.starts_with("-")) ++i;
    }
  }
  return std::nullopt;
}

std::string EmptyValueLine(std::string_view option, std::string_view program) {
  return std::string(option) + " needs a value; it was given an empty one; see " +
         std::string(program) + " --help";
}

}  // namespace cli
