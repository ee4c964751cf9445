/*
 * Splits CSV bytes into rows and turns the data rows into tracks. CsvRows keeps the read position
 * and the line count, so each call of next goes on where the last one stopped. The first row is
 * taken as the header, and columnsOf turns its names into the positions used for the later rows. A
 * row without a title or a usable length is logged and left out, and reading goes on with the
 * next.
 */
#include "import/playlist_csv.h"

#include <charconv>
#include <optional>

#include "import/field_fitting.h"

namespace {

struct Row {
  int line = 0;  // where it starts, 1-based
  std::vector<std::string> fields;
};

// RFC 4180 as exporters write it: LF or CR LF ends a row outside quotes.
class CsvRows {
 public:
  explicit CsvRows(std::string_view bytes) : bytes_(bytes) {
    // A byte order mark left in place would stick to the first header name, which would then match
    // no column.
    if (bytes_.substr(0, 3) == "\xEF\xBB\xBF") bytes_.remove_prefix(3);
  }
  bool next(Row& row) {
    if (at_ >= bytes_.size()) return false;
    // The line is taken before the row is read, so a row with line breaks inside quotes is
    // reported where it starts.
    row = Row{line_, {}};
    std::string field;
    bool quoted = false;
    while (at_ < bytes_.size()) {
      const char c = bytes_[at_++];
      if (quoted) {
        // Inside quotes, "" stands for one quote: the second is stepped over, so "a""b" gives a"b.
        if (c == '"' && at_ < bytes_.size() && bytes_[at_] == '"') {
          field += '"';
          ++at_;
        } else if (c == '"') {
          quoted = false;
        } else {
          if (c == '\n') ++line_;
          field += c;
        }
      } else if (c == '"') {
        quoted = true;
      } else if (c == ',') {
        row.fields.push_back(std::move(field));
        field.clear();
      } else if (c == '\n' || c == '\r') {
        // CR LF counts as one line end, and a CR alone ends a row too.
        if (c == '\r' && at_ < bytes_.size() && bytes_[at_] == '\n') ++at_;
        ++line_;
        break;
      } else {
        field += c;
      }
    }
    row.fields.push_back(std::move(field));
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  int line_ = 1;
};

struct Columns {
  std::optional<std::size_t> title, artist, duration, date;
};

// Names must match exactly, case included; when a column is named twice, the later one wins.
Columns columnsOf(const std::vector<std::string>& header) {
  Columns columns;
  for (std::size_t i = 0; i < header.size(); ++i) {
    const std::string& name = header[i];
    if (name == "Track Name") columns.title = i;
    else if (name == "Artist Name(s)") columns.artist = i;
    else if (name == "Duration (ms)" || name == "Track Duration (ms)") columns.duration = i;
    else if (name == "Album Release Date" || name == "Release Date") columns.date = i;
  }
  return columns;
}

// The whole field must be a number: "215000" is taken, while "", "215000.5", "-1" and a value too
// big for int64_t give nothing.
std::optional<int64_t> milliseconds(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 0) return std::nullopt;
  return value;
}

}  // namespace

bool isPlaylistCsv(std::string_view bytes) {
  Row header;
  if (!CsvRows(bytes.substr(0, 8192)).next(header)) return false;
  const Columns columns = columnsOf(header.fields);
  return columns.title && columns.duration;
}

std::vector<ImportedTrack> readPlaylistCsv(std::string_view bytes, const std::string& shown, ImportLog& log) {
  std::vector<ImportedTrack> tracks;
  CsvRows rows(bytes);
  Row row;
  if (!rows.next(row)) return tracks;
  const Columns columns = columnsOf(row.fields);
  // Reads whichever row is loaded at the moment; a column the header lacks, or a row too short to
  // reach it, gives empty text.
  const auto field = [&](const std::optional<std::size_t>& column) {
    return column && *column < row.fields.size() ? row.fields[*column] : std::string();
  };
  while (rows.next(row)) {
    if (row.fields.size() == 1 && row.fields[0].empty()) continue;  // a blank line
    const std::string where = shown + ":" + std::to_string(row.line);
    const std::string title = field(columns.title);
    const std::optional<int64_t> ms = milliseconds(field(columns.duration));
    if (title.empty() || !ms) {
      log.fault(where, title.empty() ? "a row without a track name" : "a row without its length in milliseconds");
      continue;
    }
    // Kept in 64 bits until the range check has passed, so a huge length is refused before it is
    // narrowed to int32_t.
    const int64_t seconds = roundedSeconds(*ms);
    if (seconds == 0 || seconds > longestTrackSeconds) {
      log.fault(where, seconds == 0 ? "left out: shorter than half a second" : tooLongForADataFile(seconds));
      continue;
    }
    ImportedTrack track;
    track.source = where;
    track.title = title;
    track.artist = field(columns.artist);
    track.date = releaseDate(field(columns.date));
    track.seconds = static_cast<int32_t>(seconds);
    tracks.push_back(track);
  }
  return tracks;
}
