/*
 * Reads a track list piece by piece into a vector, passing each cleaned line through a one-entry
 * plan that the shared line parser fills. A piece is cut at its comment and stripped, then checked
 * for separators, field sizes and the track limit before it is parsed. A line with too few
 * separators is reported and skipped; the other refusals end the loop, and tracks accepted before
 * them stay in the vector.
 */
#include "album/long_list_reader.h"

#include <cstring>
#include <string_view>

#include "platform/console.h"
#include "platform/file_names.h"
#include "texts.h"
#include "tracklist/data_format.h"
#include "tracklist/time_value.h"

namespace {

// The field limits, checked here so that a refusal names the tracks read so
// far, past the 30 the line parser counts in.
bool fieldsWithinLimits(Console& console, const char* line, size_t tracksRead) {
  struct Limit {
    std::size_t bytes;
    const char* message;
  };
  // The order must match the fields on a line, since limits and fields are walked in step.
  static constexpr Limit limits[] = {{data_format::titleBytes, texts::titleTooLong},
                                     {data_format::artistBytes, texts::artistTooLong},
                                     {data_format::timeBytes, texts::timeTooLong},
                                     {data_format::releasedBytes, texts::releasedTooLong}};
  std::string_view rest = line;
  for (const Limit& limit : limits) {
    const size_t comma = rest.find(data_format::fieldSeparator);
    const std::string_view field = rest.substr(0, comma);
    if (field.size() > limit.bytes) {
      console.emitLine(Mark::Commentable, "%s (%zu)\n", limit.message, tracksRead);
      console.emitLine(Mark::Commentable, "%.*s\n", static_cast<int>(field.size()), field.data());
      return false;
    }
    // Without the npos case, npos + 1 would wrap to 0 and the last field would be measured again
    // against the next limit.
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
  }
  return true;
}

}  // namespace

bool readLongTrackList(Console& console, const DataFileArgument& argument, InputEncoding encoding,
                       std::vector<TrackEntry>& tracks, bool& unicode) {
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
  // Reached only once the file is open, so a failed open leaves the caller's tracks and flag
  // untouched.
  tracks.clear();
  bool result = true;
  data_format::PieceBuffer piece{};
  data_format::PieceBuffer shown{};
  TapePlan chunk{};  // the line parser's plan, emptied into `tracks` line by line
  long line = 1;
  for (;;) {
    const DataFile::Read read = file.readPiece(piece);
    if (read == DataFile::Read::End) break;
    if (read == DataFile::Read::BadText) {
      result = false;
      break;
    }
    if (read == DataFile::Read::Error) {
      console.emitLine(Mark::Commentable, texts::fileReadError, fileName.c_str());
      result = false;
      break;
    }
    const size_t length = file.lastPieceLength();
    const long here = line;
    if (length > 0 && piece[length - 1] == '\n') ++line;
    if (char* comment = std::strchr(piece.data(), data_format::commentByte)) *comment = '\0';
    stripLineBreaks(piece.data());
    // Copied before tabs and blanks go, so the message shows the spacing as typed.
    shown = piece;
    stripTabs(piece.data());
    stripBlanks(piece.data());
    if (piece[0] == '\0') continue;
    if (countChar(piece.data(), data_format::fieldSeparator) < 3) {
      console.emitLine(Mark::Commentable, texts::invalidLine, shown.data());
      continue;
    }
    if (!fieldsWithinLimits(console, piece.data(), tracks.size())) {
      result = false;
      break;
    }
    if (tracks.size() >= static_cast<size_t>(maxAlbumTracks)) {
      console.emitLine(Mark::Commentable, "%s (%d)\n", texts::tooManyTracks, maxAlbumTracks);
      result = false;
      break;
    }
    // Resetting the count makes the parser fill entry 0 again, which is read back below.
    chunk.trackCount = 0;
    if (!parseTrackLine(console, piece.data(), chunk, LinePlace{&fileName, here})) {
      result = false;
      break;
    }
    tracks.push_back(chunk.tracks[0]);
  }
  // Every exit from the loop comes through here, so a failed close turns even a complete read into
  // false.
  if (!file.close()) {
    console.emitLine(Mark::Commentable, texts::fileCloseError, fileName.c_str());
    return false;
  }
  return result;
}
