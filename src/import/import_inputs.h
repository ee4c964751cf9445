// import_inputs.h - one command-line input, whatever it is, as tracks: a folder
// (its audio files by disc, track number and name, an image read through its
// cue sheet), a cue sheet, a playlist, or an audio file. Decides by what the
// input's bytes show, then by its extension. A FIFO, device or socket is never
// opened: given, it is a fault; met in a folder, passed over with a note.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "import/audio_track.h"
#include "import/import_log.h"
#include "import/imported_track.h"

// Appends the input's tracks to `tracks`; faults go to the log, and an input
// that gives no track at all is one. With MpegTiming::Later the MPEG files'
// frames are left for countMpegFrames.
void importInput(const std::string& input, bool recursive, ImportLog& log, std::vector<ImportedTrack>& tracks,
                 MpegTiming timing = MpegTiming::Now);

// --text: a pasted list read from `file`, or from `standardInput` when it is
// empty. Returns the input's name for messages and the header.
std::string importPastedList(const std::string& file, std::istream& standardInput, ImportLog& log,
                             std::vector<ImportedTrack>& tracks);
