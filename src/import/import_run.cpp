#include "import/import_run.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <utility>
#include <sstream>
#include <string_view>

#include "build_info.h"
#include "import/album_cover.h"
#include "import/audio_track.h"
#include "import/data_file_writer.h"
#include "import/disc_image_files.h"
#include "import/disc_tracks.h"
#include "import/exported_lists.h"
#include "import/field_fitting.h"
#include "import/import_inputs.h"
#include "import/import_options.h"
#include "import/import_log.h"
#include "import/imported_track.h"
#include "import/lookup_cache.h"
#include "import/release_lookup.h"
#include "platform/atomic_file.h"
#include "platform/environment.h"
#include "platform/input_file.h"
#include "platform/message_catalogue.h"
#include "platform/text_encoding.h"
#include "tracklist/data_file_reader.h"
#include "tracklist/tape_plan.h"

namespace {

constexpr const char* kName = "taplan-import " TAPLAN_VERSION;  // the project's version, from the build
// What the music database's service is told the client is, as it asks.
constexpr const char* kLookupAgent = "taplan-import/" TAPLAN_VERSION;

// Shown in Japanese with --lang=ja (or TAPLAN_LANG=ja) from the catalogue.
constexpr const char* kHelp = N_(
    "Usage: taplan-import [OPTION]... [INPUT]...\n"
    "Write a taplan data file listing the tracks of audio files, folders,\n"
    "cue sheets (.cue) and playlists (.m3u, .m3u8), of a CD, or of a pasted list;\n"
    "also playlist CSV exports, music library and DJ collection XML, and beets\n"
    "library databases, each known by its content.\n"
    "\n"
    "      --cd[=SOURCE]  read the disc in the drive, or in device or disc image\n"
    "                     SOURCE (a cue sheet with its BIN, a cdrdao TOC file)\n"
    "      --text[=FILE]  read a pasted track list from FILE, else standard input\n"
    "      --artist=NAME  the artist of tracks that name none\n"
    "      --date=DATE    the date (YYYY or YYYY-MM-DD) of tracks that have none\n"
    "  -o, --output=FILE  write FILE (whole or not at all), not standard output\n"
    "  -f, --force        replace FILE when it exists\n"
    "      --sjis         write Shift-JIS (code page 932) with CR LF, not UTF-8\n"
    "  -r, --recursive    read folders within folders too\n"
    "      --first=N      take the first N tracks found\n"
    "      --tracks=A-B   take tracks A to B of those found (counting from 1)\n"
    "      --all          take up to 999 tracks, for taplan --tapes, in the order\n"
    "                     found, with a comment where each album or disc begins\n"
    "      --lookup       name each --cd's tracks from the MusicBrainz release its\n"
    "                     disc ID finds (the answers cached for later runs)\n"
    "      --release=MBID  name the tracks read from that release, in order\n"
    "      --pick=N       take the Nth of several releases found\n"
    "      --offline      use the cached answers only, never the network\n"
    "      --lookup-server=URL  ask this server (a mirror), not musicbrainz.org\n"
    "      --cover-server=URL  take the release's front cover from this server, not\n"
    "                     coverartarchive.org (with --lookup-server: none without it)\n"
    "      --playlist=NAME  read that playlist of a library or DJ collection XML\n"
    "      --beets=QUERY  the items of a beets library database QUERY matches\n"
    "                     (artist:NAME album:NAME title:NAME, words anywhere)\n"
    "      --lang=en|ja   the notes and the comments written in English or Japanese\n"
    "                     (also TAPLAN_LANG; default: as the messages locale)\n"
    "  -h, --help         show this help and exit\n"
    "      --version      show the version and exit\n"
    "\n"
    "A data file holds at most 30 tracks (999 with --all). Exit status: 0 all\n"
    "read and written, 1 too many tracks (or none chosen), 2 command line error,\n"
    "3 written but some input could not be read, 4 no tracks found, 5 output not\n"
    "written, 6 no drive, no disc or an unreadable one (--cd): nothing written.\n"
    "A lookup that fails (no network, a timeout, an error) keeps the disc's own\n"
    "names and exits 3.\n");

// Under an hour the time stays m:ss. Above that, minutes below ten get a leading zero: 3725 leaves
// 125 seconds, "2:05", and becomes "1:02:05".
std::string totalTime(int32_t seconds) {
  if (seconds < 3600) return minutesAndSeconds(seconds);
  const std::string rest = minutesAndSeconds(seconds % 3600);
  return std::to_string(seconds / 3600) + ":" + (rest.size() < 5 ? "0" : "") + rest;
}

// The time of the import, or SOURCE_DATE_EPOCH's, so a build can be repeated.
std::string importTime() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  // A value that is not a number reads as 0, not as the present time.
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) now = static_cast<std::time_t>(std::atoll(epoch));
  char text[32] = "";
  if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local);
  return text;
}

// Which of the tracks found go into the file: the 0-based range [first, end);
// nothing (and said why) when the choice cannot be made.
std::optional<std::pair<std::size_t, std::size_t>> chooseTracks(std::size_t found, const ImportOptions& options,
                                                                std::string& chosen, std::ostream& errors) {
  std::size_t from = 1;
  std::size_t to = found;
  if (options.first) to = std::min(found, static_cast<std::size_t>(*options.first));
  if (options.from) {
    from = static_cast<std::size_t>(*options.from);
    to = std::min(found, static_cast<std::size_t>(*options.to));
    if (from > found) {
      errors << "taplan-import: "
             << inNotesLanguage("--tracks %d-%d picks none of the %zu tracks found", *options.from, *options.to, found)
             << "\n";
      return std::nullopt;
    }
  }
  const std::size_t count = to - from + 1;
  const int limit = options.all ? allTracks : maxTracks;
  if (count > static_cast<std::size_t>(limit)) {
    const bool chose = options.first || options.from;
    std::string text;
    if (options.all) {
      text = chose ? inNotesLanguage("%zu tracks chosen; a data file for taplan --tapes holds at most %d: choose with "
                                     "--first N or --tracks A-B",
                                     count, limit)
                   : inNotesLanguage("%zu tracks found; a data file for taplan --tapes holds at most %d: choose with "
                                     "--first N or --tracks A-B",
                                     count, limit);
    } else {
      text = chose ? inNotesLanguage("%zu tracks chosen; a data file holds at most %d: choose with --first N or "
                                     "--tracks A-B (or --all, for taplan --tapes)",
                                     count, limit)
                   : inNotesLanguage("%zu tracks found; a data file holds at most %d: choose with --first N or "
                                     "--tracks A-B (or --all, for taplan --tapes)",
                                     count, limit);
    }
    errors << "taplan-import: " << text << "\n";
    return std::nullopt;
  }
  if (count != found) chosen = inNotesLanguage("tracks %zu-%zu of %zu", from, to, found);
  return std::make_pair(from - 1, to);
}

// --- Discs and albums (--all) ---

// Where a track belongs: the album is its audio file's folder, or the input
// it came from when it has no file (a disc, a pasted list); the disc is its tag.
struct Place {
  std::string album;
  std::string albumName;  // for the comment
  int disc = 0;
  bool named = false;  // albumName is the folder's name
  std::string folder;  // the album's folder; empty for a disc or a pasted list
};

// The disc a folder's name gives ("Disc 2", "CD1", "disk 02 - Live"); 0 when
// it names none.
int discOfFolder(const std::string& name) {
  std::string lower;
  for (const char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  for (const std::string_view word : {"disc", "disk", "cd", "ディスク"}) {
    if (lower.rfind(word, 0) != 0) continue;
    std::size_t at = word.size();
    while (at < lower.size() && (lower[at] == ' ' || lower[at] == '_' || lower[at] == '-' || lower[at] == '.')) ++at;
    int disc = 0;
    std::size_t digits = 0;
    while (at < lower.size() && lower[at] >= '0' && lower[at] <= '9' && digits < 3) {
      disc = disc * 10 + (lower[at++] - '0');
      ++digits;
    }
    const bool ends =
        at == lower.size() || !((lower[at] >= 'a' && lower[at] <= 'z') || (lower[at] >= '0' && lower[at] <= '9'));
    if (digits > 0 && ends && disc > 0) return disc;
  }
  return 0;
}

Place placeOf(const ImportedTrack& track, std::size_t input, const std::string& shownInput) {
  if (track.file.empty()) return {"input " + std::to_string(input), shownInput, track.disc, false, ""};
  std::filesystem::path folder = std::filesystem::path(track.file).parent_path();
  std::string name = folder.filename().string();
  // A rip in Disc 1, Disc 2 folders is one album, its folder's: each folder a
  // disc, as its name says where no tag does.
  int disc = track.disc;
  if (const int named = discOfFolder(name); named > 0 && folder.has_parent_path() && folder.parent_path() != folder) {
    if (disc == 0) disc = named;
    folder = folder.parent_path();
    name = folder.filename().string();
  }
  const bool named = !name.empty() && name != ".";
  return {"folder " + folder.string(), named ? name : shownInput, disc, named, folder.string()};
}

// The name of the one album the tracks are, for the line that heads the list
// ("album 1: NAME"), as the planner reads it: their album tag when they share
// one, else, untagged, their folder's name; "" for several albums or none.
std::string oneAlbumName(const std::vector<ImportedTrack>& tracks, const std::vector<Place>& places) {
  if (tracks.empty()) return "";
  for (const Place& place : places)
    if (place.album != places.front().album) return "";
  const std::string& tag = tracks.front().album;
  for (const ImportedTrack& track : tracks)
    if (track.album != tag) return "";
  return !tag.empty() ? tag : places.front().named ? places.front().albumName : "";
}

// A comment before the first track of each album when there are several
// ("album 2: NAME"), and of each disc when an album has several ("disc 2"),
// so the planner's list shows where each begins; a track's own heading
// follows its mark. In the notes' language: the planner reads both.
void markDiscs(std::vector<ImportedTrack>& tracks, const std::vector<Place>& places) {
  const bool japanese = notesInJapanese();
  const auto albumStarts = [&](std::size_t i) { return i == 0 || places[i].album != places[i - 1].album; };
  std::size_t albums = 0;
  for (std::size_t i = 0; i < tracks.size(); ++i) if (albumStarts(i)) ++albums;
  std::size_t album = 0;
  bool severalDiscs = false;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    if (albumStarts(i)) {
      ++album;
      severalDiscs = false;
      for (std::size_t j = i + 1; j < tracks.size() && places[j].album == places[i].album; ++j)
        if (places[j].disc != places[j - 1].disc) severalDiscs = true;
    }
    std::string mark;
    if (albums > 1 && albumStarts(i)) mark = albumMark(japanese, album, places[i].albumName);
    if (severalDiscs && (albumStarts(i) || places[i].disc != places[i - 1].disc)) {
      if (!mark.empty()) mark += ", ";
      mark += discMark(japanese, places[i].disc);
    }
    if (mark.empty()) continue;
    tracks[i].comment = tracks[i].comment.empty() ? mark : mark + " - " + tracks[i].comment;
  }
}

std::string fitted(const ImportedTrack& track, const char* field, const std::string& text, std::size_t maxBytes,
                   ImportLog& log) {
  const FittedText fit = fitText(text, maxBytes);
  if (!fit.changes.empty()) {
    std::string why;
    for (const std::string& change : fit.changes) why += (why.empty() ? "" : "; ") + change;
    log.note(track.source, inNotesLanguage("%s '%s' written as '%s': %s", translatedNote(field), text.c_str(),
                                           cp932ToUtf8(fit.cp932).c_str(), why.c_str()));
  }
  return fit.cp932;
}

std::string listedFolder(const std::string& output) {
  // With an error code given, the filesystem calls report failure by an empty path instead of
  // throwing; the folder is then an empty string.
  std::error_code error;
  const std::filesystem::path base = output.empty() ? std::filesystem::current_path(error)
                                                    : std::filesystem::absolute(output, error).parent_path();
  return base.string();
}

// What the source lines say of a track: its audio and, where a field had to
// be cut or changed, the text in full.
ListedSource listedSource(const ImportedTrack& track, const DataLine& line, const std::string& artist,
                          const std::string& folder) {
  ListedSource source;
  if (!track.file.empty()) {
    source.file = listedPath(track.file, folder);
    source.startFrame = track.startFrame;
    source.endFrame = track.endFrame;
  }
  const std::string& fullArtist = track.artist.empty() ? artist : track.artist;
  // The written field is turned back to UTF-8 and compared with the full text, so a title that
  // survived fitting unchanged is not repeated in the source lines.
  if (cp932ToUtf8(line.title) != asUtf8(track.title)) source.title = asUtf8(track.title);
  if (cp932ToUtf8(line.artist) != asUtf8(fullArtist)) source.artist = asUtf8(fullArtist);
  return source;
}

// --- The cover ---

// The picture of the list's album, when its tracks are one album's: a cover
// file in its folder or one its files embed, else the front cover of the
// release that named them.
CoverPicture listCover(const std::vector<ImportedTrack>& tracks, const std::vector<Place>& places,
                       const std::vector<ImportedTrack>& left, ReleaseLookup& names) {
  for (const Place& place : places) {
    if (place.album != places.front().album) return {};  // a mix names no one album's picture
  }
  CoverPicture cover = albumCover(tracks, left, places.empty() ? "" : places.front().folder);
  if (cover.empty()) cover = {"", names.frontCover(), "the release's front cover"};
  return cover;
}

// Where the list's ;@cover points: a file found as it is, else the picture's
// bytes written beside the list (or into the cache for standard output);
// "" for none, said why when a picture found cannot be placed. `made` gets a
// file this run made, for taking back when the list is not written.
std::string placedCover(const CoverPicture& cover, const ImportOptions& options, const WriteRules& listRules,
                        ImportLog& log, std::string& made) {
  if (!cover.file.empty() || cover.bytes.empty()) return cover.file;
  namespace fs = std::filesystem;
  const std::string extension = pictureExtension(cover.bytes);
  const std::string path = options.output.empty() ? coverInCache(lookupCacheFolder(), cover.bytes, extension)
                                                  : coverBesideList(options.output, extension);
  if (path.empty()) {
    log.note(cover.from, "its picture has no place for a list on standard output (neither $XDG_CACHE_HOME nor "
                         "$HOME names a folder): the list names no cover");
    return "";
  }
  std::string reason;
  // The same picture from an earlier run stands as it is.
  if (const std::optional<std::string> old = readWholeFile(path, reason); old && *old == cover.bytes) return path;
  std::error_code error;
  const bool existed = fs::exists(fs::symlink_status(path, error));
  if (options.output.empty()) fs::create_directories(fs::path(path).parent_path(), error);
  WriteRules rules = listRules;
  // The cache's pictures are named by their content; beside the list, only --force replaces one.
  rules.replaceExisting = options.output.empty() || options.force;
  reason.clear();
  const WriteStatus status = writeFileAtomically(path, cover.bytes, rules, reason);
  if (status != WriteStatus::Written) {
    log.note(cover.from,
             status == WriteStatus::Exists
                 ? inNotesLanguage("its picture is not written to %s (exists; --force replaces it): the list names no "
                                   "cover",
                                   path.c_str())
                 : inNotesLanguage("its picture is not written to %s (%s): the list names no cover", path.c_str(),
                                   reason.c_str()));
    return "";
  }
  if (!existed) made = path;
  return path;
}

// Says why the output was not written; the exit code.
int writeRefused(WriteStatus status, const std::string& output, const std::string& reason, std::ostream& errors) {
  errors << "taplan-import: " << shownInMessage(output) << ": ";
  switch (status) {
    case WriteStatus::Exists:
      errors << translatedNote(N_("exists; --force replaces it")) << "\n";
      break;
    case WriteStatus::NotRegular:
      errors << shownInMessage(inNotesLanguage("%s: not replaced", reason.c_str())) << "\n";
      break;
    case WriteStatus::SameAsInput:
      errors << shownInMessage(inNotesLanguage("%s: not written over", reason.c_str())) << "\n";
      break;
    case WriteStatus::DanglingLink:
      errors << translatedNote(N_("not writing through a dangling link")) << "\n";
      break;
    case WriteStatus::Written:
    case WriteStatus::Failed:
      errors << inNotesLanguage("cannot write: %s", reason.c_str()) << "\n";
      break;
  }
  return exit_code::import::writeFailed;
}

}  // namespace

ImportResult runImport(const std::vector<std::string>& args, std::ostream& errors) {
  // An empty stream, so --text without a file finds its end at once instead of waiting for the
  // terminal.
  std::istringstream nothing;
  return runImport(args, nothing, errors);
}

ImportResult runImport(const std::vector<std::string>& args, std::istream& standardInput, std::ostream& errors,
                       const std::string& standardInputFile) {
  std::string error;
  std::vector<std::string> notes;
  // A command line error is told in the language asked for, so --lang is
  // looked for before the options are read (TAPLAN_LANG, else the locale).
  Language asked = Language::Auto;
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg.rfind("--lang=", 0) == 0) parseLanguage(std::string_view(arg).substr(7), asked);
  }
  if (asked == Language::Auto && !languageFromEnvironment(asked)) asked = Language::Auto;  // said below
  chooseNoteLanguage(asked);
  const std::optional<ImportOptions> options = parseImportOptions(args, error, notes);
  if (!options) errors << "taplan-import: " << shownInMessage(error) << "\n";
  for (const std::string& note : notes) errors << "taplan-import: " << shownInMessage(note) << "\n";
  if (!options) {
    errors << translatedNote(N_("Try 'taplan-import --help'.")) << "\n";
    return {exit_code::import::usage, {}};
  }
  Language language = options->language;
  if (language == Language::Auto && !languageFromEnvironment(language)) {
    errors << "taplan-import: " << translatedNote(N_("TAPLAN_LANG is neither en nor ja: it is ignored")) << "\n";
  }
  chooseNoteLanguage(language);
  if (options->help) {
    return {exit_code::import::ok, language == Language::Japanese ? translatedNote(kHelp) : kHelp};
  }
  if (options->version) return {exit_code::import::ok, std::string(kName) + "\n"};
  if (options->inputs.empty()) {
    errors << "taplan-import: " << translatedNote(N_("no input given")) << "\n"
           << translatedNote(N_("Try 'taplan-import --help'.")) << "\n";
    return {exit_code::import::usage, {}};
  }

  const bool lookup = options->lookup || !options->release.empty();
  if (lookup && !ReleaseLookup::builtIn()) {
    errors << "taplan-import: "
           << translatedNote(N_("this taplan-import was built without --lookup (libdiscid, libcurl, nlohmann-json)"))
           << "\n";
    return {exit_code::import::usage, {}};
  }

  // The destination is checked before any input is read, so a run that would
  // write over one of them, or over a device, reads nothing.
  WriteRules rules;
  rules.replaceExisting = options->force;
  // A pasted list read from a file, and a disc image with the files it is
  // made of, are inputs as a path is; so is standard input read for --text,
  // whatever file it comes from.
  std::vector<bool> fromStandardInput;  // by the rules' inputs
  for (const ImportInput& input : options->inputs) {
    if (!input.name.empty()) rules.inputs.push_back(input.name);
    if (input.kind == ImportInput::Kind::Disc && !input.name.empty()) {
      for (std::string& file : discImageFiles(input.name)) rules.inputs.push_back(std::move(file));
    }
    if (input.kind == ImportInput::Kind::Text && input.name.empty() && !standardInputFile.empty()) {
      fromStandardInput.resize(rules.inputs.size());
      fromStandardInput.push_back(true);
      rules.inputs.push_back(standardInputFile);
    }
  }
  fromStandardInput.resize(rules.inputs.size());
  std::string reason;
  if (!options->output.empty()) {
    std::size_t sameInput = 0;
    if (const std::optional<WriteStatus> refused = checkDestination(options->output, rules, reason, &sameInput)) {
      if (*refused == WriteStatus::SameAsInput && fromStandardInput[sameInput]) {
        reason = inNotesLanguage("is standard input");
      }
      return {writeRefused(*refused, options->output, reason, errors), {}};
    }
  }

  ImportLog log(errors);
  std::vector<ImportedTrack> tracks;
  std::vector<std::string> comments = {std::string(kName) + ", " + importTime()};
  // With a choice, only the MPEG files kept have their frames counted.
  const MpegTiming timing = options->first || options->from ? MpegTiming::Later : MpegTiming::Now;
  std::vector<Place> places;  // each track's, for --all
  // In a terminal the user is asked which of several releases is the disc,
  // unless standard input is a pasted list (or the run's input is not the
  // process's own, as in a test).
  const bool pastedFromInput = std::any_of(options->inputs.begin(), options->inputs.end(), [](const ImportInput& in) {
    return in.kind == ImportInput::Kind::Text && in.name.empty();
  });
  ReleaseChooser ask;
  if (!pastedFromInput && &standardInput == &std::cin && standardInputIsTerminal() && standardErrorIsTerminal()) {
    ask = [&](int count) {
      errors << inNotesLanguage("Which release is it (1-%d, Enter for none)?", count) << ' ' << std::flush;
      std::string answer;
      std::getline(standardInput, answer);
      return releaseChosen(answer, count);
    };
  }
  ReleaseLookup names(
      {options->offline, options->pick, options->lookupServer, std::string(kLookupAgent), options->coverServer}, ask,
      log, errors);
  std::size_t input = 0;
  PictureThinner pictures;  // across the inputs, as within a folder
  for (const ImportInput& given : options->inputs) {
    const std::size_t before = tracks.size();
    std::string shown = given.name;
    Disc read;
    if (given.kind == ImportInput::Kind::Path) {
      // A playlist or library another program exported is known by its content.
      if (!importExportedList(given.name, {options->playlist, options->beets}, log, tracks)) {
        importInput(given.name, options->recursive, log, tracks, timing);
      }
    } else if (given.kind == ImportInput::Kind::Text) {
      shown = importPastedList(given.name, standardInput, log, tracks);
    } else if (const DiscOutcome disc = importDisc(given.name, log, tracks, shown, &read); disc != DiscOutcome::Read) {
      errors << "taplan-import: " << translatedNote(N_("nothing written")) << "\n";
      return {disc == DiscOutcome::NotBuiltIn ? exit_code::import::usage : exit_code::import::noDisc, {}};
    }
    comments.push_back(
        pluralInNotesLanguage(tracks.size() - before, "%s: %zu track", "%s: %zu tracks", shown.c_str(), tracks.size() - before));
    if (given.kind == ImportInput::Kind::Disc && options->lookup && options->release.empty()) {
      names.nameDisc(read, shown, std::span(tracks).subspan(before), comments);
    }
    for (std::size_t t = before; t < tracks.size(); ++t) {
      places.push_back(placeOf(tracks[t], input, shown));
      pictures.thin(tracks[t]);
    }
    ++input;
  }
  if (tracks.empty()) {
    errors << "taplan-import: " << translatedNote(N_("no tracks found: nothing written")) << "\n";
    return {exit_code::import::noTracks, {}};
  }
  if (!options->release.empty()) names.nameFromRelease(options->release, tracks, comments);
  std::string chosen;
  const auto range = chooseTracks(tracks.size(), *options, chosen, errors);
  if (!range) return {exit_code::import::tooManyTracks, {}};
  std::vector<ImportedTrack> kept;
  std::vector<Place> keptPlaces;
  // The album's picture may be held by a track left out (a folder's first).
  std::vector<ImportedTrack> left;
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    if (tracks[t].picture && (t < range->first || t >= range->second) && places[t].album == places[range->first].album) {
      left.push_back(tracks[t]);
    }
  }
  for (std::size_t t = range->first; t < range->second; ++t) {
    if (!countMpegFrames(tracks[t], log)) continue;
    kept.push_back(std::move(tracks[t]));
    keptPlaces.push_back(std::move(places[t]));
  }
  tracks = std::move(kept);
  if (options->all) markDiscs(tracks, keptPlaces);
  if (const std::string album = oneAlbumName(tracks, keptPlaces); !album.empty())
    comments.push_back(albumMark(notesInJapanese(), 1, album));
  if (tracks.empty()) {
    errors << "taplan-import: " << translatedNote(N_("no tracks left: nothing written")) << "\n";
    return {exit_code::import::noTracks, {}};
  }

  std::vector<DataLine> lines;
  int32_t total = 0;
  // Audio paths are written relative to the data file's folder, or to the
  // working folder for standard output.
  const std::string folder = listedFolder(options->output);
  for (const ImportedTrack& track : tracks) {
    DataLine line;
    line.title = fitted(track, N_("title"), track.title, kTitleBytes, log);
    line.artist = fitted(track, N_("artist"), track.artist.empty() ? options->artist : track.artist, kArtistBytes, log);
    line.seconds = track.seconds;
    line.date = (track.date.empty() ? options->date : track.date).substr(0, kDateBytes);
    line.comment = track.comment;
    line.source = listedSource(track, line, options->artist, folder);
    total += track.seconds;
    lines.push_back(line);
  }
  if (!chosen.empty()) comments.push_back(chosen);
  comments.push_back(pluralInNotesLanguage(tracks.size(), "%zu track, total %s", "%zu tracks, total %s", tracks.size(),
                                           totalTime(total).c_str()));
  // The files read on the way (a folder's, a playlist's) must not be it
  // either, nor the cover's picture.
  for (const ImportedTrack& track : tracks) {
    if (!track.file.empty()) rules.inputs.push_back(track.file);
  }
  std::string madeCover;
  const std::string cover = placedCover(listCover(tracks, keptPlaces, left, names), *options, rules, log, madeCover);
  if (!cover.empty()) rules.inputs.push_back(cover);
  const std::string data =
      composeDataFile(comments, lines, options->sjis, cover.empty() ? "" : listedPath(cover, folder));

  const int code = log.anyFault() ? exit_code::import::inputFault : exit_code::import::ok;
  if (options->output.empty()) return {code, data};
  const WriteStatus status = writeFileAtomically(options->output, data, rules, reason);
  if (status == WriteStatus::Written) return {code, {}};
  // Nothing half written: a picture made for a list that is not there goes too.
  if (!madeCover.empty()) {
    std::error_code ignored;
    std::filesystem::remove(madeCover, ignored);
  }
  return {writeRefused(status, options->output, reason, errors), {}};
}
