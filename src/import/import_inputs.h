// import_inputs.h - one command-line input, whatever it is, as tracks: a folder
// (its audio files by disc, track number and name), a cue sheet, a playlist,
// or an audio file. Decides by what the input is, then by its extension.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "import/import_log.h"
#include "import/imported_track.h"

// Appends the input's tracks to `tracks`; faults go to the log, and an input
// that gives no track at all is one.
void importInput(const std::string& input, bool recursive, ImportLog& log, std::vector<ImportedTrack>& tracks);

// --text: a pasted list read from `file`, or from `standardInput` when it is
// empty. Returns the input's name for messages and the header.
std::string importPastedList(const std::string& file, std::istream& standardInput, ImportLog& log,
                             std::vector<ImportedTrack>& tracks);
