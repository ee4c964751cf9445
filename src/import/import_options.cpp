#include "import/import_options.h"

#include <charconv>

namespace {

std::optional<int> positiveNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 1) return std::nullopt;
  return value;
}

bool readRange(const std::string& text, ImportOptions& options) {
  const std::size_t dash = text.find('-');
  const std::optional<int> from = positiveNumber(text.substr(0, dash));
  const std::optional<int> to = dash == std::string::npos ? from : positiveNumber(text.substr(dash + 1));
  if (!from || !to || *to < *from) return false;
  options.from = from;
  options.to = to;
  return true;
}

}  // namespace

std::optional<ImportOptions> parseImportOptions(const std::vector<std::string>& args, std::string& error) {
  ImportOptions options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      options.inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // The option's name and, when given with '=' (or glued to -o), its value.
    std::string name = arg;
    std::optional<std::string> value;
    if (arg.rfind("--", 0) == 0) {
      const std::size_t equals = arg.find('=');
      if (equals != std::string::npos) {
        name = arg.substr(0, equals);
        value = arg.substr(equals + 1);
      }
    } else if (arg.size() > 2 && arg.find_first_not_of("rfh", 1) == std::string::npos) {
      // Flags given together, as in -rf.
      for (std::size_t k = 1; k < arg.size(); ++k) {
        options.recursive = options.recursive || arg[k] == 'r';
        options.force = options.force || arg[k] == 'f';
        options.help = options.help || arg[k] == 'h';
      }
      continue;
    } else if (arg.size() > 2) {
      name = arg.substr(0, 2);
      value = arg.substr(2);
    }
    const bool takesValue = name == "-o" || name == "--output" || name == "--first" || name == "--tracks";
    if (takesValue && !value) {
      if (i + 1 >= args.size()) {
        error = "option '" + name + "' needs a value";
        return std::nullopt;
      }
      value = args[++i];
    }
    if (!takesValue && value && name.rfind("--", 0) == 0) {
      error = "option '" + name + "' takes no value";
      return std::nullopt;
    }
    if (name == "-o" || name == "--output") {
      if (value->empty()) {
        error = "option '" + name + "' needs a file name";
        return std::nullopt;
      }
      options.output = *value;
    } else if (name == "--first") {
      options.first = positiveNumber(*value);
      if (!options.first) {
        error = "--first needs a number of tracks from 1 on, not '" + *value + "'";
        return std::nullopt;
      }
    } else if (name == "--tracks") {
      if (!readRange(*value, options)) {
        error = "--tracks needs A-B with 1 <= A <= B (or one number), not '" + *value + "'";
        return std::nullopt;
      }
    } else if ((name == "-f" || name == "--force") && !value) {
      options.force = true;
    } else if (name == "--sjis" && !value) {
      options.sjis = true;
    } else if ((name == "-r" || name == "--recursive") && !value) {
      options.recursive = true;
    } else if ((name == "-h" || name == "--help") && !value) {
      options.help = true;
    } else if (name == "--version") {
      options.version = true;
    } else {
      error = "unknown option '" + arg + "'";
      return std::nullopt;
    }
  }
  if (options.first && options.from) {
    error = "--first and --tracks cannot be used together";
    return std::nullopt;
  }
  return options;
}
