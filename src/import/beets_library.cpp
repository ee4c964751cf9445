/*
 * Reads the tracks a query selects from a beets database. parseBeetsQuery splits the query into
 * terms, and readBeetsLibrary builds one SELECT from them, binds the values in the order of the
 * placeholders and turns rows into tracks. The kFields table serves both steps: it decides which
 * prefixes are fields and supplies their SQL. A bad query or a database that cannot be opened or
 * prepared gives an empty list and a logged fault, while a row without a usable length is logged
 * and skipped.
 */
#include "import/beets_library.h"

#include <sqlite3.h>

#include <cmath>
#include <memory>

#include "import/field_fitting.h"
#include "platform/message_catalogue.h"

namespace {

struct DatabaseClose {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// The query's fields and the columns of beets' items table they name.
struct Field {
  const char* name;
  const char* column;
};
// The second member is pasted into the SQL as it stands, so it must be constant text from here.
// The year is compared as text, so year:199 matches 1994.
constexpr Field kFields[] = {{"artist", "artist"}, {"album", "album"}, {"albumartist", "albumartist"},
                             {"title", "title"},   {"genre", "genre"}, {"year", "CAST(year AS TEXT)"}};

// Null means "not a field". The comparison is exact, so "Artist" is not one.
const char* columnOf(const std::string& field) {
  for (const Field& f : kFields) {
    if (field == f.name) return f.column;
  }
  return nullptr;
}

// A LIKE pattern matching `value` anywhere, its own % and _ taken as themselves.
std::string containing(const std::string& value) {
  // The value 100% becomes %100\%%. The backslash has this meaning only because each LIKE in the
  // query says ESCAPE '\'.
  std::string pattern = "%";
  for (const char c : value) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

std::string columnText(sqlite3_stmt* statement, int column) {
  // The text is asked for before the byte count, because that call may convert the value and the
  // count must be that of the converted text. NULL gives an empty string.
  const unsigned char* text = sqlite3_column_text(statement, column);
  const int bytes = sqlite3_column_bytes(statement, column);
  return text != nullptr ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes)) : "";
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

// The length 16 is given outright to include the closing zero byte, where a plain C string would
// stop. A shorter head compares unequal.
bool isSqliteDatabase(std::string_view head) { return head.substr(0, 16) == std::string_view("SQLite format 3\0", 16); }

std::vector<BeetsTerm> parseBeetsQuery(const std::string& query, std::string& error) {
  std::vector<BeetsTerm> terms;
  std::size_t at = 0;
  while (at < query.size()) {
    if (query[at] == ' ' || query[at] == '\t') {
      ++at;
      continue;
    }
    std::string word;
    bool quoted = false;
    // Quotes are dropped wherever they stand and only keep blanks from ending the word:
    // album:"blue sky" rain gives "album:blue sky" and "rain". An unclosed quote runs to the end
    // of the query.
    for (; at < query.size() && (quoted || (query[at] != ' ' && query[at] != '\t')); ++at) {
      if (query[at] == '"') quoted = !quoted;
      else word += query[at];
    }
    const std::size_t colon = word.find(':');
    BeetsTerm term;
    if (colon != std::string::npos && columnOf(word.substr(0, colon)) != nullptr) {
      // Only the first colon divides, so title:a:b looks for "a:b" in the title.
      term = {word.substr(0, colon), word.substr(colon + 1)};
    } else if (colon != std::string::npos && colon > 0 && word.substr(0, colon).find_first_of(" ") == std::string::npos &&
               word.substr(0, colon).find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string::npos) {
      // An unknown name in lower-case letters, as in composer:x, is refused as a field. Words such
      // as 12:30 or Re:x fail that test and are searched for whole.
      error = inNotesLanguage("--beets knows the fields artist, album, albumartist, title, genre and year, not '%s'",
                              word.substr(0, colon).c_str());
      return {};
    } else {
      term.value = word;
    }
    // A term without a value, such as "artist:", is dropped; its pattern %% would match any text.
    if (!term.value.empty()) terms.push_back(term);
  }
  return terms;
}

std::vector<ImportedTrack> readBeetsLibrary(const std::string& path, const std::string& query,
                                            const std::string& shown, ImportLog& log) {
  std::vector<ImportedTrack> tracks;
  std::string error;
  const std::vector<BeetsTerm> terms = parseBeetsQuery(query, error);
  // The error string must be tested, not the list: an empty list is also what an empty query
  // gives, and that selects the whole library.
  if (!error.empty()) {
    log.fault(shown, error);
    return tracks;
  }
  sqlite3* opened = nullptr;
  const int status = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  // Owned before the status is tested, because SQLite can hand back a handle that needs closing
  // even when opening fails.
  const std::unique_ptr<sqlite3, DatabaseClose> db(opened);
  if (status != SQLITE_OK) {
    log.fault(shown, opened ? inNotesLanguage("cannot open the database: %s", sqlite3_errmsg(opened))
                            : inNotesLanguage("cannot open the database: no memory"));
    return tracks;
  }
  // The query's values are bound, never written into the SQL.
  std::string sql =
      "SELECT path, title, artist, length, year, month, day, disc FROM items WHERE 1";
  // WHERE 1 holds for each row, so every term can simply be added with AND. A bare word adds three
  // placeholders, a field term one.
  for (const BeetsTerm& term : terms) {
    if (term.field.empty()) sql += " AND (title LIKE ? ESCAPE '\\' OR artist LIKE ? ESCAPE '\\' OR album LIKE ? ESCAPE '\\')";
    else sql += std::string(" AND ") + columnOf(term.field) + " LIKE ? ESCAPE '\\'";
  }
  sql += " ORDER BY albumartist, album, disc, track, id";
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
    log.fault(shown, inNotesLanguage("not a beets library: %s", sqlite3_errmsg(db.get())));
    return tracks;
  }
  // Declared after `db` so that it is finalized first; sqlite3_close refuses a connection that
  // still has statements.
  const std::unique_ptr<sqlite3_stmt, StatementFinalize> statement(prepared);
  int slot = 1;
  std::vector<std::string> patterns;
  // SQLITE_STATIC makes SQLite keep only the pointers, so all patterns are stored before the first
  // is bound and must stay unchanged while rows are read.
  for (const BeetsTerm& term : terms) patterns.push_back(containing(term.value));
  for (std::size_t i = 0; i < terms.size(); ++i) {
    // Slots count from 1: for the query rain album:blue, %rain% fills 1 to 3 and %blue% fills 4.
    for (int n = 0; n < (terms[i].field.empty() ? 3 : 1); ++n) {
      sqlite3_bind_text(statement.get(), slot++, patterns[i].c_str(), static_cast<int>(patterns[i].size()),
                        SQLITE_STATIC);
    }
  }
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = statement.get();
    ImportedTrack track;
    // beets keeps a path as the bytes the file system gave it.
    const void* bytes = sqlite3_column_blob(row, 0);
    const int size = sqlite3_column_bytes(row, 0);
    if (bytes != nullptr) track.file.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
    // A path holding a zero byte would be cut there as a C string, so the track goes on without a
    // file and is named by its title.
    if (track.file.find('\0') != std::string::npos) track.file.clear();
    track.title = columnText(row, 1);
    track.artist = columnText(row, 2);
    track.source = shown + ": " + (track.file.empty() ? track.title : track.file);
    const int year = sqlite3_column_int(row, 4);
    const int month = sqlite3_column_int(row, 5);
    const int day = sqlite3_column_int(row, 6);
    if (year > 0 && year <= 9999) {
      track.date = std::to_string(year);
      // A date needs both month and day: 2004, 5, 17 gives 2004-05-17, but 2004, 5, 0 gives just
      // 2004.
      if (month >= 1 && month <= 12 && day >= 1 && day <= 31) track.date += "-" + twoDigits(month) + "-" + twoDigits(day);
      track.date = releaseDate(track.date);
    }
    track.disc = sqlite3_column_int(row, 7);
    // The range test keeps NaN, negative and huge values away from the integer conversion and
    // makes them 0, which is refused below. 215.5 gives 216, and 0.4 gives 0.
    const double length = sqlite3_column_double(row, 3);
    // beets keeps seconds as a real number: to the nearest second, a half up.
    const int64_t seconds = length >= 0 && length < 1e9 ? static_cast<int64_t>(std::floor(length + 0.5)) : 0;
    if (seconds == 0 || seconds > longestTrackSeconds) {
      log.fault(track.source, seconds == 0 ? "left out: no length, or shorter than half a second"
                                           : tooLongForADataFile(seconds));
      continue;
    }
    if (track.title.empty()) track.title = track.file;
    track.seconds = static_cast<int32_t>(seconds);
    tracks.push_back(std::move(track));
  }
  // Anything but SQLITE_DONE means the reading broke off; the tracks gathered until then are still
  // returned.
  if (step != SQLITE_DONE) log.fault(shown, inNotesLanguage("reading the database: %s", sqlite3_errmsg(db.get())));
  if (tracks.empty() && step == SQLITE_DONE) {
    log.fault(shown, query.empty() ? inNotesLanguage("no items in this library")
                                    : inNotesLanguage("no items match --beets='%s'", query.c_str()));
  }
  return tracks;
}
