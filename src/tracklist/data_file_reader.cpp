#include "tracklist/data_file_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data_file.h"
#include "platform/file_names.h"
#include "platform/text_encoding.h"
#include "platform/utf8_output.h"
#include "platform/console.h"
#include "platform/message_catalogue.h"
#include "texts.h"
#include "platform/shift_jis.h"
#include "tracklist/data_format.h"
#include "tracklist/time_text.h"
#include "tracklist/time_value.h"

namespace {

void removeBytes(char* line, char unwanted1, char unwanted2) {
  char* out = line;
  for (const char* in = line; *in != '\0'; ++in) {
    if (*in != unwanted1 && *in != unwanted2) *out++ = *in;
  }
  *out = '\0';
}

// One field: its text runs up to the next comma (or the end of the line).
struct Field {
  std::string_view text;
  const char* rest;  // behind the comma, or at the end of the line
};

Field cutField(const char* from) {
  const char* comma = std::strchr(from, ',');
  if (comma == nullptr) {
    const size_t length = std::strlen(from);
    return {{from, length}, from + length};
  }
  return {{from, static_cast<size_t>(comma - from)}, comma + 1};
}

template <size_t N>
void storeText(std::array<char, N>& into, std::string_view text) {
  std::memcpy(into.data(), text.data(), text.size());  // length checked by the caller
  into[text.size()] = '\0';
}

// "FILE:LINE: " for a note about a line; nothing when the place is unknown.
std::string placeText(const LinePlace& place) {
  return noteText(*place.file) + ":" + std::to_string(place.line) + ": ";
}

// Data quoted in a note, in the locale's encoding as every note is.
std::string quoted(std::string_view cp932) { return "'" + noteText(cp932) + "'"; }

// The classic message names the tracks read before the line.
bool refuse(Console& console, size_t tracksRead, const char* message, std::string_view field, const char* name,
            size_t limit, const LinePlace& place) {
  console.emitLine(Mark::Commentable, "%s (%zu)\n", message, tracksRead);
  console.emitLine(Mark::Commentable, "%.*s\n", static_cast<int>(field.size()), field.data());
  if (place.file != nullptr && place.fieldsShifted) {
    console.note("%sa field shifted by that comma is over its limit: the reading stops here", placeText(place).c_str());
  } else if (place.file != nullptr) {
    console.note("%sthe %s %s is %zu bytes, more than the %zu it may hold: the reading stops here",
                 placeText(place).c_str(), noteInLocale(name).c_str(), quoted(field).c_str(), field.size(), limit);
  }
  return false;
}

const char* fieldName(int field) {
  static constexpr const char* names[] = {N_("title"), N_("artist"), N_("time"), N_("release date")};
  return field < 4 ? names[field] : N_("field after the fourth");
}

// The fields of a cleaned line in which removing the blanks outside quotes
// joins two words ("City Lights" reads as "CityLights").
std::vector<int> fieldsJoinedByBlanks(const char* line) {
  std::vector<int> fields;
  int field = 0;
  bool quoted = false;
  bool text = false;     // something but blanks so far in this field
  bool pending = false;  // a blank outside quotes after it
  for (const char* p = line; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == data_format::fieldSeparator) {
      ++field;
      text = pending = false;
      continue;
    }
    const bool wideBlank = c == 0x81 && static_cast<unsigned char>(p[1]) == 0x40;
    if ((c == ' ' || wideBlank) && !quoted) {
      pending = pending || text;
    } else {
      if (pending && (fields.empty() || fields.back() != field)) fields.push_back(field);
      pending = false;
      if (c == data_format::quoteByte) quoted = !quoted;
      text = true;
    }
    if (isLeadByte(c) && p[1] != '\0') ++p;
  }
  return fields;
}

// The text of field `index` of a line.
std::string fieldOf(const char* line, int index) {
  const char* from = line;
  for (int i = 0; i < index && from != nullptr; ++i) {
    from = std::strchr(from, data_format::fieldSeparator);
    if (from != nullptr) ++from;
  }
  if (from == nullptr) return {};
  const char* end = std::strchr(from, data_format::fieldSeparator);
  std::string field = end != nullptr ? std::string(from, end) : std::string(from);
  const size_t first = field.find_first_not_of(' ');
  const size_t last = field.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : field.substr(first, last - first + 1);
}

// What a line of the file holds that the reading rules take in a surprising
// way, noted once per kind and line on standard error.
class LineWatch {
 public:
  LineWatch(Console& console, const std::string& file) : console_(console), file_(file) {}

  // The piece as read, before comments and blanks are cut; `length` counts a
  // NUL inside it.
  void look(const data_format::PieceBuffer& piece, size_t length) {
    if (length == 0) return;
    // A control byte other than a tab or a line end is in no text a person
    // writes: the file is likely music or a document given by mistake.
    for (size_t i = 0; i < length && !binary_; ++i) {
      const auto c = static_cast<unsigned char>(piece[i]);
      binary_ = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
    }
    if (std::strlen(piece.data()) < length && !nul_) {
      nul_ = true;
      note("a NUL byte: the rest of the piece after it is not read");
    }
    if (std::memchr(piece.data(), '\r', length) != nullptr && !loneCr_) {
      loneCr_ = true;
      note("a lone CR (how old Mac text files end their lines): what follows it reads as the same line");
    }
    if (++pieces_ == 1) {
      comment_ = std::strchr(piece.data(), data_format::commentByte) != nullptr;
    } else if (pieces_ == 2 && !(length == 1 && piece[0] == '\n')) {
      // A line of 127 bytes is whole: its second piece is the line end alone.
      note("longer than 127 bytes: read as several lines, the next from byte 128 on");
    }
    ended_ = piece[length - 1] == '\n';
  }

  // A later piece of a commented line that still holds data.
  void dataInComment() {
    if (pieces_ > 1 && comment_ && !commentData_) {
      commentData_ = true;
      note(notePiece("a comment longer than 127 bytes: its part %d reads as data", pieces_));
    }
  }

  // Blanks outside quotes that the reading removes from inside a field:
  // noted once per line, with the way to keep them.
  void blanks(const char* cleaned) {
    if (blanks_) return;
    const std::vector<int> fields = fieldsJoinedByBlanks(cleaned);
    if (fields.empty()) return;
    blanks_ = true;
    std::string read;
    for (const int field : fields) {
      std::array<char, data_format::pieceBytes + 1> joined{};
      const std::string before = fieldOf(cleaned, field);
      std::memcpy(joined.data(), before.data(), std::min(before.size(), data_format::pieceBytes));
      stripBlanks(joined.data());
      read += (read.empty() ? "" : ", ") + notePiece("the %s %s reads as %s", noteInLocale(fieldName(field)).c_str(),
                                                     quoted(before).c_str(), quoted(joined.data()).c_str());
    }
    note(fields.size() > 1
             ? notePiece("blanks outside quotes are removed: %s; write each in quotes (\"...\") to keep them", read.c_str())
             : notePiece("blanks outside quotes are removed: %s; write it in quotes (\"...\") to keep them", read.c_str()));
  }

  // A comma between quotes, which splits the field all the same
  // ("Hello, Goodbye" is two fields): said once per line. True when there is
  // one. A lead byte takes only a trail byte with it here, so the quote after
  // a stray byte (UTF-8 read as Shift-JIS) still closes what the user wrote.
  bool quotedComma(const char* cleaned) {
    bool quoted = false;
    for (const char* p = cleaned; *p != '\0'; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      if (c == data_format::quoteByte) quoted = !quoted;
      if (c == data_format::fieldSeparator && quoted) {
        if (!comma_) {
          note(notePiece("a comma splits the field even inside quotes: write %s or leave it out",
                         noteText(data_format::fullWidthForms[0].cp932).c_str()));
        }
        comma_ = true;
        return true;
      }
      if (isLeadByte(c) && isTrailByte(static_cast<unsigned char>(p[1]))) ++p;
    }
    return false;
  }

  LinePlace place() const { return {&file_, line_}; }
  // A byte of no text was seen, anywhere in the file so far.
  bool binary() const { return binary_; }

  // The piece just looked at is a whole line: the first of its line, and it
  // ends with the line (a shorter piece without LF ends the file).
  bool wholeLine(size_t length) const { return pieces_ == 1 && (ended_ || length < data_format::pieceBytes); }

  // After each piece: a line that ended is done.
  void next() {
    if (!ended_) return;
    ++line_;
    pieces_ = 0;
    nul_ = loneCr_ = comment_ = commentData_ = ended_ = blanks_ = comma_ = false;
  }

 private:
  // A note of fixed words is translated whole; one built around the data stays English.
  void note(const std::string& text) {
    console_.note("%s:%ld: %s", noteText(file_).c_str(), line_, noteInLocale(text.c_str()).c_str());
  }

  Console& console_;
  const std::string& file_;  // as shown: code page 932
  long line_ = 1;
  int pieces_ = 0;
  bool nul_ = false, loneCr_ = false, comment_ = false, commentData_ = false, ended_ = false, blanks_ = false;
  bool comma_ = false;
  bool binary_ = false;  // for the whole file, never reset
};

}  // namespace

void stripLineBreaks(char* line) { removeBytes(line, '\r', '\n'); }

void stripTabs(char* line) { removeBytes(line, '\t', '\t'); }

void stripBlanks(char* line) {
  bool quoted = false;
  char* out = line;
  const char* in = line;
  while (*in != '\0') {
    const auto c = static_cast<unsigned char>(*in);
    if (isLeadByte(c)) {
      if (in[1] == '\0') {  // a lead byte cut off by the end of the line stays
        *out++ = *in++;
        continue;
      }
      const bool fullWidthBlank = c == 0x81 && static_cast<unsigned char>(in[1]) == 0x40;
      if (!(fullWidthBlank && !quoted)) {
        *out++ = in[0];
        *out++ = in[1];
      }
      in += 2;
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
    } else if (!(c == ' ' && !quoted)) {
      *out++ = *in;
    }
    ++in;
  }
  *out = '\0';
}

bool parseTrackLine(Console& console, const char* line, std::vector<TrackEntry>& tracks, int limit,
                    const LinePlace& place) {
  using namespace data_format;
  const size_t count = tracks.size();
  const Field title = cutField(line);
  if (title.text.size() > titleBytes) {
    return refuse(console, count, texts::titleTooLong, title.text, N_("title"), titleBytes, place);
  }
  const Field artist = cutField(title.rest);
  if (artist.text.size() > artistBytes) {
    return refuse(console, count, texts::artistTooLong, artist.text, N_("artist"), artistBytes, place);
  }
  const Field time = cutField(artist.rest);
  if (time.text.size() > timeBytes) return refuse(console, count, texts::timeTooLong, time.text, N_("time"), timeBytes, place);

  std::array<char, 9> timeText{};
  storeText(timeText, time.text);
  int32_t seconds = 0;
  const bool hasPlace = place.file != nullptr;
  // In fields shifted by a comma the time is some other field's text: what
  // it reads as says nothing more.
  const bool timeNotes = hasPlace && !place.fieldsShifted;
  if (!parseTimeValue(console, timeText.data(), seconds)) {
    if (hasPlace) {
      console.note("%stime %s has three colons or more; a time is s, m:s or h:m:s: the reading stops here",
                   placeText(place).c_str(), quoted(timeText.data()).c_str());
    }
    return false;
  }
  if (timeNotes && exactTimeValue(timeText.data()) != seconds) {
    console.note("%stime %s is past 32 bits: the value wraps and reads as %s", placeText(place).c_str(),
                 quoted(timeText.data()).c_str(), clockText(seconds).c_str());
  } else if (timeNotes && !readsWhole(timeText.data())) {
    console.note("%stime %s has bytes the time rules do not read; read as %s", placeText(place).c_str(),
                 quoted(timeText.data()).c_str(), clockText(seconds).c_str());
  }
  if (timeNotes && seconds < 0) {
    console.note("%snegative time %s (%d seconds)", placeText(place).c_str(), quoted(timeText.data()).c_str(), seconds);
  }

  const Field released = cutField(time.rest);  // anything after a fourth comma is ignored
  if (released.text.size() > releasedBytes) {
    return refuse(console, count, texts::releasedTooLong, released.text, N_("release date"), releasedBytes, place);
  }

  // Checked after the fields, so a surplus line with a faulty field reports the field.
  if (count >= static_cast<size_t>(limit)) {
    console.emitLine(Mark::Commentable, "%s (%zu)\n", texts::tooManyTracks, count);
    if (hasPlace) {
      console.note("%sa track past the %dth: a data file holds at most %d tracks; the reading stops here",
                   placeText(place).c_str(), limit, limit);
    }
    return false;
  }
  TrackEntry& entry = tracks.emplace_back();
  storeText(entry.title, title.text);
  storeText(entry.artist, artist.text);
  storeText(entry.released, released.text);
  entry.seconds = seconds;
  return true;
}

bool readDataFile(Console& console, const std::string& fileName, TapePlan& plan) {
  bool unicode = false;
  return readDataFile(console, DataFileArgument{fileName, fileName, fileName}, InputEncoding::Auto, plan, unicode);
}

bool readDataFile(Console& console, const DataFileArgument& argument, InputEncoding encoding, TapePlan& plan,
                  bool& unicode, TrackSources* sources, std::vector<int>* albums) {
  TrackListRead list;
  const bool read = readTrackList(console, argument, encoding, maxTracks, list);
  unicode = list.unicode;
  plan.trackCount = static_cast<int16_t>(list.tracks.size());
  for (size_t i = 0; i < list.tracks.size(); ++i) {
    plan.tracks[i] = list.tracks[i];
    plan.entryOrder[i] = static_cast<int16_t>(i);
  }
  if (sources != nullptr) *sources = std::move(list.sources);
  if (albums != nullptr && sources != nullptr) *albums = sources->albums;
  if (albums != nullptr && sources == nullptr) *albums = std::move(list.sources.albums);
  return read;
}

bool startsAlbum(std::string_view line) {
  if (line.substr(0, 8) == ";@album " || line == ";@album") return true;
  if (line.substr(0, 2) != "; ") return false;
  const std::string_view rest = line.substr(2);
  const auto numberThen = [&rest](size_t at, char after) {
    size_t end = at;
    while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9') ++end;
    return end > at && (after == '\0' ? end == rest.size() || rest[end] == ',' || rest[end] == ' '
                                      : end < rest.size() && rest[end] == after);
  };
  for (const bool japanese : {false, true}) {
    const std::string_view album = japanese ? texts::ja::albumMark : texts::en::albumMark;
    const std::string_view disc = japanese ? texts::ja::discMark : texts::en::discMark;
    const std::string_view noDiscTag = japanese ? texts::ja::noDiscTagMark : texts::en::noDiscTagMark;
    if (rest.substr(0, album.size()) == album) return numberThen(album.size(), ':');
    if (rest.substr(0, disc.size()) == disc) return numberThen(disc.size(), '\0');
    if (rest.substr(0, noDiscTag.size()) == noDiscTag) return true;
  }
  return false;
}

std::string albumMark(bool japanese, size_t album, const std::string& name) {
  return cp932ToUtf8(japanese ? texts::ja::albumMark : texts::en::albumMark) + std::to_string(album) + ": " + name;
}

std::string discMark(bool japanese, int disc) {
  if (disc <= 0) return cp932ToUtf8(japanese ? texts::ja::noDiscTagMark : texts::en::noDiscTagMark);
  return cp932ToUtf8(japanese ? texts::ja::discMark : texts::en::discMark) + std::to_string(disc);
}

std::string albumNameOf(std::string_view line) {
  const auto trimmed = [](std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return cp932ToUtf8(text);
  };
  if (line.substr(0, 8) == ";@album ") return trimmed(line.substr(8));
  if (!startsAlbum(line)) return "";
  for (const bool japanese : {false, true}) {
    const std::string_view album = japanese ? texts::ja::albumMark : texts::en::albumMark;
    if (line.substr(2, album.size()) != album) continue;
    std::string_view name = line.substr(line.find(':', 2 + album.size()) + 1);
    // The importer names the album's first disc after it: ", disc 1", ", no disc tag".
    const std::string noDisc = std::string(", ") + (japanese ? texts::ja::noDiscTagMark : texts::en::noDiscTagMark);
    const std::string disc = std::string(", ") + (japanese ? texts::ja::discMark : texts::en::discMark);
    if (const size_t at = name.rfind(noDisc); at != std::string_view::npos) {
      name = name.substr(0, at);
    } else if (const size_t discAt = name.rfind(disc); discAt != std::string_view::npos) {
      const size_t digits = discAt + disc.size();
      if (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') name = name.substr(0, discAt);
    }
    return trimmed(name);
  }
  return "";
}

namespace {

// The piece as a line of text, without its line break.
// The data form's heading a whole line is (";A面", ";B面", ";未収録"): 'A', 'B',
// 'U', or 0 for any other line.
char headingOf(std::string_view line) {
  const auto is = [line](std::string_view heading) {
    if (!heading.empty() && heading.back() == '\n') heading.remove_suffix(1);
    return line.size() == heading.size() + 1 && line[0] == data_format::commentByte && line.substr(1) == heading;
  };
  if (is(texts::sideAHeading)) return 'A';
  if (is(texts::sideBHeading)) return 'B';
  if (is(texts::unrecordedHeading)) return 'U';
  return 0;
}

std::string_view lineOf(const data_format::PieceBuffer& piece) {
  std::string_view line(piece.data());
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

bool readTrackList(Console& console, const DataFileArgument& argument, InputEncoding encoding, int limit,
                   TrackListRead& list) {
  const std::string& fileName = argument.shown;
  DataFile file;
  const std::string path = resolveDataFileName(argument.typed, argument.path);
  list = TrackListRead{{}, TrackSources{path, {}, homeOfFile(path), {}, {}, {}, {}, {}, {}}, false};
  const DataFile::Open opened = file.open(path, encoding, data_format::lineSyntax, console.notes(), fileName);
  const std::string label = noteText(fileName);
  if (opened == DataFile::Open::Failed) {
    console.emitLine(Mark::Commentable, texts::fileOpenError, fileName.c_str());
    console.note("%s: cannot open: %s", label.c_str(), std::strerror(file.error()));
    return false;
  }
  if (opened == DataFile::Open::BadText) return false;
  list.unicode = file.unicode();
  bool result = true;
  bool refused = false;  // a track line stopped the reading
  data_format::PieceBuffer piece{};
  data_format::PieceBuffer shown{};  // the piece before tabs and blanks go, for the invalid-line message
  data_format::PieceBuffer blanked{};  // before blanks go, for the note on blanks
  LineWatch watch(console, fileName);
  source_lines::Collector collector;
  int album = 0;
  std::vector<std::string> names;  // of the albums, as their lines name them
  list.sources.albumNames.assign(1, "");
  for (;; watch.next()) {
    const DataFile::Read read = file.readPiece(piece);
    if (read == DataFile::Read::End) break;
    if (read == DataFile::Read::BadText) {  // noted by the file, on standard error
      result = false;
      break;
    }
    if (read == DataFile::Read::Error) {
      // A failing read must not pass for the end of the file.
      console.emitLine(Mark::Commentable, texts::fileReadError, fileName.c_str());
      const bool folder = file.error() == EISDIR;
      if (folder) {
        console.note("%s: cannot read: %s (a folder; the data file is a file in it)", label.c_str(),
                     std::strerror(file.error()));
      } else {
        console.note("%s: cannot read: %s", label.c_str(), std::strerror(file.error()));
      }
      result = false;
      break;
    }
    watch.look(piece, file.lastPieceLength());
    if (watch.wholeLine(file.lastPieceLength()) && startsAlbum(lineOf(piece))) {
      ++album;
      std::string name = albumNameOf(lineOf(piece));
      list.sources.albumNames.push_back(name);
      if (!name.empty()) names.push_back(std::move(name));
    }
    if (watch.wholeLine(file.lastPieceLength()) && collector.sourceLine(lineOf(piece))) {
      if (collector.takeUnreadDirective()) {
        console.note("%s%s is no pin (;@side A, ;@side B, ;@first, ;@last, ;@skip): read as a comment",
                     placeText(watch.place()).c_str(), quoted(lineOf(piece)).c_str());
      }
      continue;
    }
    if (const char section = headingOf(lineOf(piece)); section != 0) collector.headingLine(section);
    if (char* comment = std::strchr(piece.data(), data_format::commentByte)) *comment = '\0';
    stripLineBreaks(piece.data());
    shown = piece;
    stripTabs(piece.data());
    blanked = piece;
    stripBlanks(piece.data());
    if (piece[0] == '\0') {
      collector.otherLine();
      continue;
    }
    watch.dataInComment();
    if (countChar(piece.data(), data_format::fieldSeparator) < 3) {
      collector.otherLine();
      console.emitLine(Mark::Commentable, texts::invalidLine, shown.data());
      console.note("%snot a track line: a track is title,artist,time[,release date], three commas at least; skipped",
                   placeText(watch.place()).c_str());
      continue;
    }
    watch.blanks(blanked.data());
    LinePlace place = watch.place();
    place.fieldsShifted = watch.quotedComma(blanked.data());
    result = parseTrackLine(console, piece.data(), list.tracks, limit, place);
    refused = !result;
    if (!result) break;
    collector.trackLine(static_cast<int>(list.tracks.size()) - 1, list.sources);
    list.sources.albums.push_back(album);
  }
  list.sources.tracks.resize(list.tracks.size());
  list.sources.cover = collector.cover();
  list.sources.albums.resize(list.tracks.size());
  if (!names.empty() && std::all_of(names.begin(), names.end(), [&](const std::string& n) { return n == names[0]; }))
    list.sources.album = names[0];
  list.sources.written.resize(list.tracks.size());
  if (!file.close()) {
    console.emitLine(Mark::Commentable, texts::fileCloseError, fileName.c_str());
    console.note("%s: cannot close: %s", label.c_str(), std::strerror(file.error()));
    return false;
  }
  // An audio file or a PDF given by mistake mostly reads whole, every line
  // skipped; or its bytes stop the reading at a line that looks like a track.
  if (list.tracks.empty() && (result || (refused && watch.binary()))) {
    if (result) {
      console.note("no track in %s: every line was skipped (is it an audio file? 'taplan-import' makes a list from music)",
                   label.c_str());
    } else {
      console.note("no track in %s: the reading stopped at a line of bytes that are no text (is it an audio file? "
                   "'taplan-import' makes a list from music)",
                   label.c_str());
    }
  }
  return result;
}
