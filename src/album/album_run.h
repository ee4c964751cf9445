// album_run.h - the runs of --keep-order and --tapes from the data file to the
// report: read the tracks, plan them in album order or over several tapes,
// print, and say on standard error what the plan could not do. The driver
// maps the end to an exit code and draws the card.
#pragma once

#include <optional>
#include <vector>

#include "album/tape_set.h"
#include "platform/data_file.h"
#include "platform/text_sink.h"
#include "report/result_arrangement.h"
#include "tracklist/data_file_reader.h"
#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"
#include "tracklist/track_sources.h"

class Console;

// --tapes not given.
inline constexpr int oneTape = -1;

struct AlbumRequest {
  RunOptions plan;
  DataFileArgument dataFile;
  InputEncoding inputEncoding = InputEncoding::Auto;
  OutputEncoding outputEncoding = OutputEncoding::Auto;
  bool keepOrder = false;  // --keep-order
  int tapes = oneTape;     // --tapes[=N]: 0 for the fewest, else N
  // Options that only steer the seeded search, for the note that ignores them.
  bool seedGiven = false;  // -R
  bool bestGiven = false;  // --best
};

enum class AlbumEnd { Planned, Failed, DataFileFailed, ProgramError };

struct AlbumRun {
  AlbumEnd end = AlbumEnd::Planned;
  // One tape (--keep-order alone): the plan as the report showed it.
  std::optional<ArrangedPlan> oneTape;
  // Several tapes: the tracks as read (the set's track numbers index them),
  // the target and the plan.
  std::vector<TrackEntry> tracks;
  int32_t targetSeconds = 0;
  TapeSet tapes;
  // The source lines of the tracks as read (one tape or several), with their
  // full titles and artists, as the one-tape run keeps them.
  TrackSources sources;
};

AlbumRun runAlbum(const AlbumRequest& request, Console& console);
