// playlist_csv.h - the CSV that streaming-playlist exporters write: a header
// row naming `Track Name`, `Artist Name(s)` and `Duration (ms)` (or `Track
// Duration (ms)`) in any order among others, then one track a row; quoted
// fields may hold commas, quotes ("") and line breaks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/import_log.h"
#include "import/imported_track.h"

// Whether `bytes` begin with such a header row.
bool isPlaylistCsv(std::string_view bytes);

// The rows as tracks; a row without a name or a length is a fault naming its line.
std::vector<ImportedTrack> readPlaylistCsv(std::string_view bytes, const std::string& shown, ImportLog& log);
