// beets_library.h - a beets library database (SQLite): the items a query
// matches, in album order, with their paths as the tracks' audio files. The
// one file pair that sees SQLite; the database is opened read-only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/import_log.h"
#include "import/imported_track.h"

// Whether the start of a file is an SQLite database's.
bool isSqliteDatabase(std::string_view head);

// A query's terms: "field:value" (artist, album, albumartist, title, genre,
// year) matches that field, a bare word any of title, artist and album; each
// part ignores case, terms are all needed, "quoted words" are one term.
struct BeetsTerm {
  std::string field;  // empty: any of title, artist, album
  std::string value;
};
std::vector<BeetsTerm> parseBeetsQuery(const std::string& query, std::string& error);

std::vector<ImportedTrack> readBeetsLibrary(const std::string& path, const std::string& query,
                                            const std::string& shown, ImportLog& log);
