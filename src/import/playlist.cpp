/*
 * Reads an M3U playlist into tracks. The text is first parsed into entries, each a location joined
 * with what the #EXTINF line before it gave, and the entries are then resolved one by one in
 * playlist order. A file that opens and reads as audio supplies the track, with #EXTINF filling
 * gaps in its tags. Otherwise the #EXTINF length stands in for the audio, and an entry without a
 * usable one is left out with a fault in the log.
 */
#include "import/playlist.h"

#include <cmath>
#include <cstdlib>

#include "import/album_cover.h"
#include "import/audio_track.h"
#include "import/field_fitting.h"
#include "import/imported_track.h"
#include "platform/input_file.h"
#include "import/text_decoding.h"

namespace {

// Trims blanks and tabs at both ends as well as the CR, so a line of blanks alone comes back empty
// and parsePlaylist skips it.
std::string withoutCarriageReturn(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
  std::size_t first = 0;
  while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
  return line.substr(first);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One pass, so decoded text is not decoded again: %2541 gives %41. A '%' without two hex digits
// after it stays as written.
std::string percentDecoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// "#EXTINF:<seconds>[ attributes],<artist> - <title>"
void readExtinf(const std::string& rest, PlaylistEntry& entry) {
  const char* begin = rest.c_str();
  char* end = nullptr;
  // strtod stops at the first character that is no part of a number, so attributes after the
  // length do no harm; `end` still at `begin` means no number was there.
  const double seconds = std::strtod(begin, &end);
  // A length under half a second rounds to none, and one the data file cannot
  // hold is no length either: the entry's file, if any, says.
  if (end != begin && std::isfinite(seconds) && seconds >= 0.5 && seconds < static_cast<double>(longestTrackSeconds)) {
    // Rounds to the nearest second, halves up: 214.5 gives 215. The 0.5 bound above keeps the
    // result at 1 or more.
    entry.extinfSeconds = static_cast<int32_t>(std::lround(seconds));
  } else if (end != begin && seconds != -1 && seconds != 0) {
    // -1 and 0 are how players write "not known"; any other is a length given.
    const std::string written(begin, static_cast<std::size_t>(end - begin));
    // NaN has to be tested first, since every comparison with it is false and it would fall
    // through to the last branch.
    if (std::isnan(seconds)) entry.extinfOutOfRange = written + " is no number";
    else if (seconds < 0) entry.extinfOutOfRange = written + " is negative";
    else if (seconds < 0.5) entry.extinfOutOfRange = written + " rounds to 0:00";
    else entry.extinfOutOfRange = written + " is longer than a data file's time field holds (99999:59)";
  }
  // The comma after the attributes; a quoted attribute value may hold one.
  bool quoted = false;
  std::size_t comma = std::string::npos;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '"') quoted = !quoted;
    if (rest[i] == ',' && !quoted) {
      comma = i;
      break;
    }
  }
  // A length already read stays in the entry even when no title follows.
  if (comma == std::string::npos) return;
  const std::string shown = withoutCarriageReturn(rest.substr(comma + 1));
  // Split at the first " - ", so "A - B - C" is artist A and title "B - C".
  const std::size_t dash = shown.find(" - ");
  if (dash == std::string::npos) {
    entry.extinfTitle = shown;
  } else {
    entry.extinfArtist = shown.substr(0, dash);
    entry.extinfTitle = shown.substr(dash + 3);
  }
}

bool isUrl(const std::string& location) {
  const std::size_t colon = location.find("://");
  // A single letter before "://" is taken for a drive, not a scheme.
  return colon != std::string::npos && colon > 1;
}

}  // namespace

std::vector<PlaylistEntry> parsePlaylist(const std::string& utf8) {
  std::vector<PlaylistEntry> entries;
  PlaylistEntry pending;
  bool havePending = false;
  int lineNumber = 0;
  std::size_t at = 0;
  // `<=` lets a last line without a line end through; the empty line it adds after a final line
  // end is skipped.
  while (at <= utf8.size()) {
    std::size_t end = utf8.find('\n', at);
    if (end == std::string::npos) end = utf8.size();
    const std::string line = withoutCarriageReturn(utf8.substr(at, end - at));
    at = end + 1;
    // Blank and comment lines count too, so the number in a message matches the playlist as an
    // editor shows it.
    ++lineNumber;
    if (line.empty()) continue;
    if (line[0] == '#') {
      if (line.rfind("#EXTINF:", 0) == 0) {
        // Starting afresh means a later #EXTINF replaces an unused one whole. Other '#' lines
        // leave the pending entry alone.
        pending = PlaylistEntry{};
        pending.extinf = true;
        readExtinf(line.substr(8), pending);
        havePending = true;
      }
      continue;
    }
    PlaylistEntry entry = havePending ? pending : PlaylistEntry{};
    havePending = false;
    entry.line = lineNumber;
    // "file://" alone names nothing: kept as written, so the message shows it.
    const std::string decoded = line.rfind("file://", 0) == 0 ? percentDecoded(line.substr(7)) : line;
    // Never empty, which importPlaylist relies on when it looks at the first character.
    entry.location = decoded.empty() ? line : decoded;
    entries.push_back(entry);
  }
  return entries;
}

std::vector<ImportedTrack> importPlaylist(const std::string& path, const std::string& shown, ImportLog& log,
                                          MpegTiming timing) {
  std::vector<ImportedTrack> tracks;
  std::string reason;
  const std::optional<std::string> bytes = readWholeFile(path, reason);
  if (!bytes) {
    log.fault(shown, reason);
    return tracks;
  }
  const std::optional<std::string> text = decodeText(*bytes, lowerExtension(path) == "m3u8", reason);
  if (!text) {
    log.fault(shown, reason);
    return tracks;
  }
  const std::size_t slash = path.find_last_of('/');
  // Keeps its final slash, so a relative location is simply appended.
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::vector<PlaylistEntry> entries = parsePlaylist(*text);
  if (entries.empty()) log.fault(shown, "no entries in this playlist");

  PictureThinner pictures;
  for (const PlaylistEntry& entry : entries) {
    const std::string name = shown + ":" + std::to_string(entry.line);
    std::string why = "a URL, not a file";
    bool damaged = false;  // the file is there, but not audio that can be read
    std::optional<AudioTrack> audio;
    if (!isUrl(entry.location)) {
      std::string file = entry.location[0] == '/' ? entry.location : folder + entry.location;
      std::string ignored;
      // The name as written goes first, because a backslash is a legal character in a POSIX file
      // name.
      if (!canOpen(file, ignored) && file.find('\\') != std::string::npos) {
        for (char& c : file) c = c == '\\' ? '/' : c;  // written on Windows
      }
      if (canOpen(file, why)) {
        audio = readAudioTrack(file, name + ": '" + entry.location + "'", log, timing, why, pictures.wanted(file));
        damaged = !audio;
      }
    }
    if (audio) {
      ImportedTrack& track = audio->track;
      // The file's own tags win: #EXTINF replaces only a title that came from no tag, and an
      // artist only when there is none.
      if (!audio->titleTagged && !entry.extinfTitle.empty()) track.title = entry.extinfTitle;
      if (track.artist.empty()) track.artist = entry.extinfArtist;
      pictures.thin(track);
      tracks.push_back(track);
      continue;
    }
    if (!entry.extinfSeconds) {
      const std::string length = !entry.extinfOutOfRange.empty() ? "its #EXTINF length " + entry.extinfOutOfRange
                                 : entry.extinf                  ? "its #EXTINF line gives no length"
                                                                 : "no #EXTINF line gives its length";
      log.fault(name, "'" + entry.location + "': " + why + "; " + length + ": left out");
      continue;
    }
    // A damaged file is a fault even with a length to go by: the audio the
    // tape would be recorded from is not whole.
    const std::string used = "'" + entry.location + "': " + why + ": its #EXTINF length " +
                             minutesAndSeconds(*entry.extinfSeconds) + " is used";
    // The track is kept either way; only the severity differs.
    if (damaged) {
      log.fault(name, used);
    } else {
      log.note(name, used);
    }
    ImportedTrack track;
    track.source = name;
    track.title = entry.extinfTitle.empty() ? fileStem(entry.location) : entry.extinfTitle;
    track.artist = entry.extinfArtist;
    track.seconds = *entry.extinfSeconds;
    tracks.push_back(track);
  }
  return tracks;
}
