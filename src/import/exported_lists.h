// exported_lists.h - the track lists other programs export, each known by its
// content, whatever its name: a streaming playlist's CSV, the desktop music
// player's library XML, a DJ program's collection XML, a beets library
// database. Each format's reading is its own file pair's; this one decides.
#pragma once

#include <string>
#include <vector>

#include "import/import_log.h"
#include "import/imported_track.h"

struct ExportChoice {
  std::string playlist;  // --playlist=NAME: that playlist of a library XML; empty for the whole library
  std::string beets;     // --beets=QUERY: the items of a beets database it matches
};

// Where beets keeps its library unless its config.yaml says otherwise:
// library.db in $BEETSDIR, else in $XDG_CONFIG_HOME/beets, else in ~/.config/beets.
std::string defaultBeetsLibrary();

// When the regular file `path` is one of these exports: appends its tracks
// (faults to the log) and returns true. False, having said nothing, for any
// other input, which is then read as it always was.
bool importExportedList(const std::string& path, const ExportChoice& choice, ImportLog& log,
                        std::vector<ImportedTrack>& tracks);
