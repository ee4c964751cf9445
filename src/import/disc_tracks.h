// disc_tracks.h - a disc as tracks: one per audio track, timed by its table
// of contents to the frame, titled and credited by its CD-Text (the disc's
// performer where a track names none), else "Track 01" and no artist.
#pragma once

#include <string>
#include <vector>

#include "import/cd_disc.h"
#include "import/import_log.h"
#include "import/imported_track.h"

// Data tracks are left out with a note; messages name `shown` and the track.
std::vector<ImportedTrack> discTracks(const Disc& disc, const std::string& shown, ImportLog& log);

enum class DiscOutcome { Read, Unreadable, NotBuiltIn };

// --cd[=SOURCE]: appends the disc's tracks; when it cannot be read, says why
// (naming the device) and returns how. `shown` is what was read; `read`, when
// given, gets the disc as read (its table of contents, for a lookup).
DiscOutcome importDisc(const std::string& source, ImportLog& log, std::vector<ImportedTrack>& tracks,
                       std::string& shown, Disc* read = nullptr);
