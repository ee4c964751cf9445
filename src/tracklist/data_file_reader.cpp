#include "tracklist/data_file_reader.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "platform/data_file.h"
#include "platform/file_names.h"
#include "platform/text_encoding.h"
#include "platform/console.h"
#include "texts.h"
#include "platform/shift_jis.h"
#include "tracklist/data_format.h"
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

bool refuse(Console& console, const TapePlan& plan, const char* message, std::string_view field) {
  console.emitLine(Mark::Commentable, "%s (%d)\n", message, plan.trackCount);
  console.emitLine(Mark::Commentable, "%.*s\n", static_cast<int>(field.size()), field.data());
  return false;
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
    } else if (pieces_ == 2) {
      note("longer than 127 bytes: read as several lines, the next from byte 128 on");
    }
    ended_ = piece[length - 1] == '\n';
  }

  // A later piece of a commented line that still holds data.
  void dataInComment() {
    if (pieces_ > 1 && comment_ && !commentData_) {
      commentData_ = true;
      note("a comment longer than 127 bytes: its part " + std::to_string(pieces_) + " reads as data");
    }
  }

  LinePlace place() const { return {&file_, line_}; }

  // After each piece: a line that ended is done.
  void next() {
    if (!ended_) return;
    ++line_;
    pieces_ = 0;
    nul_ = loneCr_ = comment_ = commentData_ = ended_ = false;
  }

 private:
  void note(const std::string& text) { console_.note("%s:%ld: %s", cp932ToUtf8(file_).c_str(), line_, text.c_str()); }

  Console& console_;
  const std::string& file_;  // as shown: code page 932
  long line_ = 1;
  int pieces_ = 0;
  bool nul_ = false, loneCr_ = false, comment_ = false, commentData_ = false, ended_ = false;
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

bool parseTrackLine(Console& console, const char* line, TapePlan& plan) { return parseTrackLine(console, line, plan, {}); }

bool parseTrackLine(Console& console, const char* line, TapePlan& plan, const LinePlace& place) {
  const Field title = cutField(line);
  if (title.text.size() > data_format::titleBytes) return refuse(console, plan, texts::titleTooLong, title.text);
  const Field artist = cutField(title.rest);
  if (artist.text.size() > data_format::artistBytes) return refuse(console, plan, texts::artistTooLong, artist.text);
  const Field time = cutField(artist.rest);
  if (time.text.size() > data_format::timeBytes) return refuse(console, plan, texts::timeTooLong, time.text);

  std::array<char, 9> timeText{};
  storeText(timeText, time.text);
  int32_t seconds = 0;
  if (!parseTimeValue(console, timeText.data(), seconds)) return false;
  if (place.file != nullptr && !readsWhole(timeText.data())) {
    console.note("%s:%ld: time '%s' has bytes the time rules do not read; read as %s", cp932ToUtf8(*place.file).c_str(),
                 place.line, timeText.data(), TimeString(seconds).trimmed());
  }
  if (place.file != nullptr && seconds < 0) {
    console.note("%s:%ld: negative time '%s' (%d seconds)", cp932ToUtf8(*place.file).c_str(), place.line,
                 timeText.data(), seconds);
  }

  const Field released = cutField(time.rest);  // anything after a fourth comma is ignored
  if (released.text.size() > data_format::releasedBytes) return refuse(console, plan, texts::releasedTooLong, released.text);

  // Checked after the fields, so a surplus line with a faulty field reports the field.
  if (plan.trackCount >= maxTracks) {
    console.emitLine(Mark::Commentable, "%s (%d)\n", texts::tooManyTracks, plan.trackCount);
    return false;
  }
  const int16_t n = plan.trackCount;
  TrackEntry& entry = plan.tracks[toIndex(n)];
  storeText(entry.title, title.text);
  storeText(entry.artist, artist.text);
  storeText(entry.released, released.text);
  entry.seconds = seconds;
  plan.entryOrder[toIndex(n)] = n;
  plan.trackCount = static_cast<int16_t>(n + 1);
  return true;
}

bool readDataFile(Console& console, const std::string& fileName, TapePlan& plan) {
  bool unicode = false;
  return readDataFile(console, DataFileArgument{fileName, fileName, fileName}, InputEncoding::Auto, plan, unicode);
}

bool readDataFile(Console& console, const DataFileArgument& argument, InputEncoding encoding, TapePlan& plan,
                  bool& unicode) {
  const std::string& fileName = argument.shown;
  DataFile file;
  const std::string path = resolveDataFileName(argument.typed, argument.path);
  const DataFile::Open opened = file.open(path, encoding, data_format::lineSyntax, console.notes(), fileName);
  if (opened == DataFile::Open::Failed) {
    console.emitLine(Mark::Commentable, texts::fileOpenError, fileName.c_str());
    return false;
  }
  if (opened == DataFile::Open::BadText) return false;
  unicode = file.unicode();
  plan.trackCount = 0;
  bool result = true;
  data_format::PieceBuffer piece{};
  data_format::PieceBuffer shown{};  // the piece before tabs and blanks go, for the invalid-line message
  LineWatch watch(console, fileName);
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
      result = false;
      break;
    }
    watch.look(piece, file.lastPieceLength());
    if (char* comment = std::strchr(piece.data(), data_format::commentByte)) *comment = '\0';
    stripLineBreaks(piece.data());
    shown = piece;
    stripTabs(piece.data());
    stripBlanks(piece.data());
    if (piece[0] == '\0') continue;
    watch.dataInComment();
    if (countChar(piece.data(), data_format::fieldSeparator) < 3) {
      console.emitLine(Mark::Commentable, texts::invalidLine, shown.data());
      continue;
    }
    result = parseTrackLine(console, piece.data(), plan, watch.place());
    if (!result) break;
  }
  if (!file.close()) {
    console.emitLine(Mark::Commentable, texts::fileCloseError, fileName.c_str());
    return false;
  }
  return result;
}
