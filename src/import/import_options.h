// import_options.h - taplan-import's command line, GNU style (getopt_long):
// long options with '=' or the next argument as value, short ones grouped,
// inputs anywhere among them, and '--' to end the options.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ImportOptions {
  std::vector<std::string> inputs;
  std::string output;          // empty: standard output
  bool force = false;          // replace an existing output file
  bool sjis = false;           // code page 932 with CR LF, else UTF-8 with LF
  bool recursive = false;
  bool help = false;
  bool version = false;
  std::optional<int> first;    // --first N
  std::optional<int> from;     // --tracks A-B (1-based, inclusive)
  std::optional<int> to;
};

// Nothing and `error` (one English sentence) when the command line is wrong.
std::optional<ImportOptions> parseImportOptions(const std::vector<std::string>& args, std::string& error);
