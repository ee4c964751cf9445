// long_list_reader.h - reading the data file of a run over several tapes
// (--tapes): the same lines, comments and fields as the one-tape reader, into
// a list of up to 999 tracks rather than the plan's 30. Reports every fault
// itself; the caller looks only at the result.
#pragma once

#include <vector>

#include "platform/data_file.h"
#include "tracklist/data_file_reader.h"
#include "tracklist/data_format.h"
#include "tracklist/tape_plan.h"

class Console;

inline constexpr int maxAlbumTracks = data_format::maxListTracks;

// True when the whole file was read; `unicode` as the one-tape reader sets it.
[[nodiscard]] bool readLongTrackList(Console& console, const DataFileArgument& file, InputEncoding encoding,
                                     std::vector<TrackEntry>& tracks, bool& unicode);
