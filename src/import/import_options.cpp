/*
 * Turns the argument list into an ImportOptions by way of getopt_long, or into one error message.
 * The table kOptions feeds the parser's long and short forms and the guess at a mistyped name, so
 * a new option needs a row there and a case in the switch. Files, discs and pasted lists share one
 * list, in the order typed. Each value is checked as its option is met, while rules between
 * options wait until all are read. getopt's state is global, so two parses must not run at once.
 */
#include "import/import_options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <vector>

#include "import/exported_lists.h"
#include "import/field_fitting.h"
#include "platform/message_catalogue.h"
#include "platform/near_names.h"

namespace {

// The whole text must be the number: "12a", " 3", "+3" and empty text are refused, as are zero,
// negatives and values too large for an int.
std::optional<int> positiveNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 1) return std::nullopt;
  return value;
}

// A release's MBID: a UUID, 8-4-4-4-12 hexadecimal digits.
bool isReleaseId(const std::string& text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    // The groups of 8, 4, 4 and 4 digits put the dashes at indexes 8, 13, 18 and 23. Only '-'
    // passes there, and only a hexadecimal digit elsewhere.
    if (dash ? c != '-' : !hex) return false;
  }
  return true;
}

// Changes A to Z only, whatever the locale, and leaves other bytes alone.
std::string lowerCase(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

// "3-7" gives 3 to 7 and "5" gives 5 to 5. "-5", "3-" and "3-5-7" fail, since what stands on one
// side of the first dash is no number. The options are touched only once both ends hold.
bool readRange(const std::string& text, ImportOptions& options) {
  const std::size_t dash = text.find('-');
  const std::optional<int> from = positiveNumber(text.substr(0, dash));
  const std::optional<int> to = dash == std::string::npos ? from : positiveNumber(text.substr(dash + 1));
  if (!from || !to || *to < *from) return false;
  options.from = from;
  options.to = to;
  return true;
}

// Codes of the long options without a short form, beyond any character.
enum : int { kSjis = 256, kFirst, kTracks, kVersion, kCd, kText, kArtist, kDate, kAll, kLookup, kRelease, kPick, kOffline,
       kLookupServer, kCoverServer, kPlaylist, kBeets, kLang };

// In the order --help lists them.
constexpr ImportOption kOptions[] = {
    {"cd", 0, kCd, ImportValue::Optional, "--cd[=SOURCE]"},
    {"text", 0, kText, ImportValue::Optional, "--text[=FILE]"},
    {"artist", 0, kArtist, ImportValue::Required, "--artist=NAME"},
    {"date", 0, kDate, ImportValue::Required, "--date=DATE"},
    {"output", 'o', 'o', ImportValue::Required, "--output=FILE"},
    {"force", 'f', 'f', ImportValue::None, "--force"},
    {"sjis", 0, kSjis, ImportValue::None, "--sjis"},
    {"recursive", 'r', 'r', ImportValue::None, "--recursive"},
    {"first", 0, kFirst, ImportValue::Required, "--first=N"},
    {"tracks", 0, kTracks, ImportValue::Required, "--tracks=A-B"},
    {"all", 0, kAll, ImportValue::None, "--all"},
    {"lookup", 0, kLookup, ImportValue::None, "--lookup"},
    {"release", 0, kRelease, ImportValue::Required, "--release=MBID"},
    {"pick", 0, kPick, ImportValue::Required, "--pick=N"},
    {"offline", 0, kOffline, ImportValue::None, "--offline"},
    {"lookup-server", 0, kLookupServer, ImportValue::Required, "--lookup-server=URL"},
    {"cover-server", 0, kCoverServer, ImportValue::Required, "--cover-server=URL"},
    {"playlist", 0, kPlaylist, ImportValue::Required, "--playlist=NAME"},
    {"beets", 0, kBeets, ImportValue::Required, "--beets=QUERY"},
    {"lang", 0, kLang, ImportValue::Required, "--lang=en|ja"},
    {"help", 'h', 'h', ImportValue::None, "--help"},
    {"version", 0, kVersion, ImportValue::None, "--version"},
};

// getopt_long's forms of the table: the long options, and the short ones
// after "-:" (a leading '-' hands each input over in its place among the
// options as code 1, a ':' reports a missing value apart from an unknown option).
struct GetoptForms {
  // The entries point at the names in kOptions, which last as long as the program.
  std::vector<option> longOptions;
  std::string shortOptions = "-:";
  GetoptForms() {
    for (const ImportOption& row : kOptions) {
      const int has = row.value == ImportValue::None       ? no_argument
                      : row.value == ImportValue::Required ? required_argument
                                                           : optional_argument;
      // The null flag makes getopt_long return the code instead of storing it. Rows keep the
      // table's order, so the index it reports also fits kOptions.
      longOptions.push_back({row.name, has, nullptr, row.code});
      if (row.letter != 0) {
        shortOptions += row.letter;
        // Only a required value is marked, as no option with an optional value has a letter. The
        // table as it stands gives "-:o:frh".
        if (row.value == ImportValue::Required) shortOptions += ':';
      }
    }
    // getopt_long is given no count and stops at this zeroed row.
    longOptions.push_back({nullptr, 0, nullptr, 0});
  }
};

// Built at the first parse and shared by later ones, which only read it.
const GetoptForms& getoptForms() {
  static const GetoptForms forms;
  return forms;
}

// Covers letters and long-only codes alike, so a rejected known option can be told from a letter
// nobody defined.
bool isOurs(int code) {
  for (const ImportOption& row : kOptions) {
    if (row.code == code) return true;
  }
  return false;
}

// The option as typed, without a value given with '='.
std::string typedName(const char* arg) {
  // "--sjis=yes" becomes "--sjis". Text with a single dash stays whole, as '=' separates nothing
  // in a short option.
  const std::string text = arg;
  return text.substr(0, text.rfind("--", 0) == 0 ? text.find('=') : std::string::npos);
}

// The option likely meant by an unknown long one ("--gaps"), or empty.
std::string nearestOption(const std::string& typed) {
  // Only long spellings get a guess. Dashes and value are taken off first, so "--recursiv=1" is
  // compared as "recursiv".
  if (typed.rfind("--", 0) != 0) return "";
  std::vector<std::string_view> names;
  for (const ImportOption& row : kOptions) names.push_back(row.name);
  const std::string near = nearestName(typedName(typed.c_str()).substr(2), names);
  return near.empty() ? "" : "--" + near;
}

// --cd and --text take their value only after '=': an input right after the
// option alone was likely meant as its value.
void noteValueApart(int argc, char* const* argv, const char* typed, const char* what,
                    std::vector<std::string>& notes) {
  const std::string option = typed;
  // optind already stands at the argument after the option. A value given with '=' or a following
  // option leaves nothing to remark on.
  if (option.find('=') != std::string::npos || optind >= argc) return;
  const std::string next = argv[optind];
  if (next.empty() || next[0] == '-') return;
  // Only a note: in "--cd x" the x is still read as a path in the next round.
  notes.push_back(option + " takes its " + what + " only after '=': '" + next +
                  "' is read as an input of its own; write '" + option + "=" + next + "' to read it as the " +
                  (option == "--cd" ? "disc" : "pasted list"));
}

}  // namespace

// The span looks into the static table, so it stays valid after the call.
std::span<const ImportOption> importOptionTable() { return kOptions; }

std::optional<ImportOptions> parseImportOptions(const std::vector<std::string>& args, std::string& error) {
  std::vector<std::string> notes;
  // The notes are gathered all the same and dropped on return.
  return parseImportOptions(args, error, notes);
}

std::optional<ImportOptions> parseImportOptions(const std::vector<std::string>& args, std::string& error,
                                                std::vector<std::string>& notes) {
  // getopt_long reorders the pointers it is given, never the texts; it keeps
  // its place in globals, which optind = 0 starts afresh.
  std::vector<std::string> texts = args;
  // These pointers lead into `texts` and `program`, so neither may be changed in size or go away
  // before parsing ends. The options copy what they keep.
  std::vector<char*> argv;
  std::string program = "taplan-import";
  argv.push_back(program.data());
  for (std::string& text : texts) argv.push_back(text.data());
  // C's argument arrays end in a null pointer, which argc leaves out.
  argv.push_back(nullptr);
  const int argc = static_cast<int>(argv.size() - 1);
  // Keeps getopt_long from printing its own messages; faults go back through `error`.
  opterr = 0;
  optind = 0;

  const GetoptForms& forms = getoptForms();
  ImportOptions options;
  for (;;) {
    // Reset every round, because getopt_long sets it only for a long option. A stale index would
    // give a short option the name of an earlier one.
    int longIndex = -1;
    const int code = getopt_long(argc, argv.data(), forms.shortOptions.c_str(), forms.longOptions.data(), &longIndex);
    if (code == -1) break;
    // optarg is null for a flag and for a bare --cd or --text.
    const std::string value = optarg != nullptr ? optarg : "";
    // The argument just passed: the option itself when it was long, or when
    // it lacks its value (it was the last).
    const char* typed = argv[static_cast<std::size_t>(optind - 1)];
    // The full name from the table, even if a long option was abbreviated: "--out" shows as
    // "--output".
    const std::string name = longIndex >= 0 ? std::string("--") + kOptions[longIndex].name
                                            : "-" + std::string(1, static_cast<char>(code));
    switch (code) {
      // Code 1 is an argument that is no option, handed over in its place because the short forms
      // begin with '-'.
      case 1:
        options.inputs.push_back({ImportInput::Kind::Path, value});
        break;
      case kCd:
        options.inputs.push_back({ImportInput::Kind::Disc, value});
        noteValueApart(argc, argv.data(), typed, "source", notes);
        break;
      case kText:
        options.inputs.push_back({ImportInput::Kind::Text, value == "-" ? "" : value});
        noteValueApart(argc, argv.data(), typed, "file", notes);
        break;
      case kArtist:
        options.artist = value;
        break;
      case kDate:
        options.date = releaseDate(value);
        // releaseDate returns just the part it recognised, so a differing length means something
        // was left over: "1999-05" gives 4 characters against 7. An empty value passes, 0 against
        // 0, and sets no date.
        if (options.date.size() != value.size()) {
          error = inNotesLanguage("--date needs YYYY or YYYY-MM-DD, not '%s'", value.c_str());
          return std::nullopt;
        }
        break;
      case 'o':
        // "--output=" does carry a value for getopt_long, though an empty one, so the ':' case
        // never sees it.
        if (value.empty()) {
          error = inNotesLanguage("option '%s' needs a file name", name.c_str());
          return std::nullopt;
        }
        options.output = value;
        break;
      case 'f':
        options.force = true;
        break;
      case kSjis:
        options.sjis = true;
        break;
      case 'r':
        options.recursive = true;
        break;
      case kAll:
        options.all = true;
        break;
      case kFirst:
        options.first = positiveNumber(value);
        if (!options.first) {
          error = inNotesLanguage("--first needs a number of tracks from 1 on, not '%s'", value.c_str());
          return std::nullopt;
        }
        break;
      case kTracks:
        if (!readRange(value, options)) {
          error = inNotesLanguage("--tracks needs A-B with 1 <= A <= B (or one number), not '%s'", value.c_str());
          return std::nullopt;
        }
        break;
      case kLookup:
        options.lookup = true;
        break;
      case kRelease:
        if (!isReleaseId(value)) {
          error = inNotesLanguage("--release needs a release's MBID (8-4-4-4-12 hexadecimal digits), not '%s'",
                                  value.c_str());
          return std::nullopt;
        }
        // Hexadecimal digits may be typed in either case; from here on one release has one
        // spelling.
        options.release = lowerCase(value);
        break;
      case kPick:
        options.pick = positiveNumber(value);
        // Only the lower bound can be checked here, as the list of releases is not known yet.
        if (!options.pick) {
          error = inNotesLanguage("--pick needs a release's number in the list, from 1 on, not '%s'", value.c_str());
          return std::nullopt;
        }
        break;
      case kOffline:
        options.offline = true;
        break;
      case kLookupServer:
        if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0) {
          error = inNotesLanguage("--lookup-server needs an http:// or https:// URL, not '%s'", value.c_str());
          return std::nullopt;
        }
        options.lookupServer = value;
        break;
      case kCoverServer:
        if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0) {
          error = inNotesLanguage("--cover-server needs an http:// or https:// URL, not '%s'", value.c_str());
          return std::nullopt;
        }
        options.coverServer = value;
        break;
      case kPlaylist:
        options.playlist = value;
        break;
      case kBeets:
        options.beets = value;
        break;
      case kLang:
        if (!parseLanguage(value, options.language)) {
          error = inNotesLanguage("--lang needs en or ja, not '%s'", value.c_str());
          return std::nullopt;
        }
        break;
      case 'h':
        options.help = true;
        break;
      case kVersion:
        options.version = true;
        break;
      case ':':
        error = inNotesLanguage("option '%s' needs a value", typedName(typed).c_str());
        return std::nullopt;
      default:
        // An unknown long option has no code; a known code here is a long flag
        // given a value (--sjis=yes), as a known letter never fails alone.
        if (optopt == 0) {
          error = inNotesLanguage("unknown option '%s'", typed);
          const std::string near = nearestOption(typed);
          // The guess goes to the notes, which the caller can still read although the parse fails.
          if (!near.empty()) notes.push_back(inNotesLanguage("did you mean '%s'?", near.c_str()));
        } else if (isOurs(optopt)) {
          error = inNotesLanguage("option '%s' takes no value", typedName(typed).c_str());
        } else {
          error = inNotesLanguage("unknown option '-%c'", static_cast<char>(optopt));
        }
        return std::nullopt;
    }
  }
  // What follows "--" is left where getopt_long stopped.
  for (int i = optind; i < argc; ++i) {
    options.inputs.push_back({ImportInput::Kind::Path, argv[static_cast<std::size_t>(i)]});
  }
  // readRange sets `from` and `to` together, so `from` alone tells whether --tracks was given.
  if (options.first && options.from) {
    error = inNotesLanguage("--first and --tracks cannot be used together");
    return std::nullopt;
  }
  // --beets alone reads beets' own library.
  if (options.inputs.empty() && !options.beets.empty()) {
    // Done after the loop, when it is certain that no input was given; a disc or pasted list also
    // keeps the default library out.
    options.inputs.push_back({ImportInput::Kind::Path, defaultBeetsLibrary()});
  }
  const bool disc = std::any_of(options.inputs.begin(), options.inputs.end(),
                                [](const ImportInput& input) { return input.kind == ImportInput::Kind::Disc; });
  // A release given by its MBID needs no disc to find it. --release alone leaves options.lookup
  // false, so a test for a lookup has to ask for both, as the next check does.
  if (options.lookup && !disc && options.release.empty()) {
    error = inNotesLanguage("--lookup finds a disc's release by its disc ID: give --cd (or --release=MBID)");
    return std::nullopt;
  }
  if (!options.lookup && options.release.empty() && (options.pick || options.offline || !options.lookupServer.empty() ||
                                                   !options.coverServer.empty())) {
    // Names one option even when several were given: --offline with --pick=2 reports --pick. The
    // last name needs no test, since the condition above leaves only --cover-server.
    error = inNotesLanguage("%s is for a lookup: give --lookup (or --release=MBID)",
                            options.pick                    ? "--pick"
                            : options.offline               ? "--offline"
                            : !options.lookupServer.empty() ? "--lookup-server"
                                                            : "--cover-server");
    return std::nullopt;
  }
  return options;
}
