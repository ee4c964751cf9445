// import_options.h - taplan-import's command line, GNU style (getopt_long):
// long options with '=' or the next argument as value, short ones grouped,
// inputs anywhere among them, and '--' to end the options.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/message_catalogue.h"
#include "tracklist/data_format.h"

// An input as the command line names it: a path (file, folder, sheet,
// playlist), a disc (--cd, empty for the default drive) or a pasted list
// (--text, empty for standard input).
struct ImportInput {
  enum class Kind { Path, Disc, Text } kind = Kind::Path;
  std::string name;
};

struct ImportOptions {
  std::vector<ImportInput> inputs;  // in the order given
  std::string artist;          // --artist: for tracks that name none
  std::string date;            // --date: YYYY or YYYY-MM-DD, for tracks that have none
  std::string output;          // empty: standard output
  bool force = false;          // replace an existing output file
  bool sjis = false;           // code page 932 with CR LF, else UTF-8 with LF
  bool recursive = false;
  bool all = false;            // --all: up to allTracks, in input order, discs marked
  bool help = false;
  bool version = false;
  Language language = Language::Auto;  // --lang: the notes' language
  std::optional<int> first;    // --first N
  std::optional<int> from;     // --tracks A-B (1-based, inclusive)
  std::optional<int> to;
  // The disc's names from the music database (release_lookup.h).
  bool lookup = false;         // --lookup: each --cd's release, found by its disc ID
  std::string release;         // --release=MBID: that release's names for the tracks read
  std::optional<int> pick;     // --pick=N: the Nth of several releases
  bool offline = false;        // --offline: the cache's answers only
  std::string lookupServer;    // --lookup-server=URL: a mirror; empty for the public service
  std::string coverServer;     // --cover-server=URL: the cover-art archive's; empty: the public one, none for a mirror
  // Exported lists (exported_lists.h).
  std::string playlist;        // --playlist=NAME: one playlist of a library XML
  std::string beets;           // --beets=QUERY: the items of a beets database
};

enum class ImportValue { None, Required, Optional };

// One option of the command line: what getopt_long, the documents' tests and
// the shell completion know of it. --help's text says what each one does.
struct ImportOption {
  const char* name;  // the long name, without "--"
  char letter;       // the short form, or 0
  int code;          // what getopt_long returns for it
  ImportValue value;
  const char* form;  // as --help shows it: "--cd[=SOURCE]"
};

// Every option, in the order --help lists them.
std::span<const ImportOption> importOptionTable();

// What a data file holds for a run over several tapes (taplan --tapes), the
// most --all takes.
inline constexpr int allTracks = data_format::maxListTracks;

// Nothing and `error` (one English sentence) when the command line is wrong.
// `notes` gets a sentence for each thing likely meant otherwise than read (a
// value given apart from an option that takes one only after '=') and, after
// an unknown option, the one likely meant.
std::optional<ImportOptions> parseImportOptions(const std::vector<std::string>& args, std::string& error,
                                                std::vector<std::string>& notes);
std::optional<ImportOptions> parseImportOptions(const std::vector<std::string>& args, std::string& error);
