// cue_sheet.h - a cue sheet as tracks: each runs from its INDEX 01 to the next
// track's INDEX 01, so a pregap (INDEX 00) sounds with the track before it, as
// in continuous play. The last track of each FILE runs to the end of that audio
// file, whose length comes from the file itself.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "import/import_log.h"
#include "import/imported_track.h"

// The playing time in milliseconds of an audio file the sheet names (as it
// names it); nothing and `reason` when it cannot be had.
using FileDuration = std::function<std::optional<int64_t>(const std::string& file, std::string& reason)>;

// The tracks of a sheet's bytes (any encoding a data file may have). Faults
// name `shown` and the track; tracks whose length cannot be known are left out.
std::vector<ImportedTrack> readCueSheet(const std::string& bytes, const std::string& shown,
                                        const FileDuration& duration, ImportLog& log);

// A sheet on disk: its FILE names are read relative to its folder.
std::vector<ImportedTrack> importCueSheet(const std::string& path, const std::string& shown, ImportLog& log);

// The audio files a sheet on disk names, where they are found (as
// importCueSheet finds them); empty when it cannot be read or names none found.
std::vector<std::string> cueSheetAudioFiles(const std::string& path);
