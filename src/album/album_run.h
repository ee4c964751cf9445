// album_run.h - the runs of --keep-order and --tapes from the data file to the
// report: read the tracks and their pins, plan them in album order or over
// several tapes keeping every pin, print, and say on standard error what the
// plan could not do. The recorded plan is made here, once; the driver maps
// the end to an exit code and makes the outputs from it.
#pragma once

#include <vector>

#include "platform/data_file.h"
#include "platform/text_sink.h"
#include "tracklist/data_file_reader.h"
#include "tracklist/recorded_plan.h"
#include "tracklist/run_options.h"
#include "tracklist/track_pins.h"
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
  // --tape=auto: the tape is chosen once the tracks are read (the plan's
  // settings name a C-120 until then).
  bool autoTape = false;
  // --albums-whole: no album of the list split between sides or tapes
  // unless it is longer than a side.
  bool albumsWhole = false;
  // --pin, --first, --last, --skip: kept with the list's own pins.
  std::vector<PinRequest> pins = {};
  // --keep-sources: the data form (-D) writes each track's source lines.
  bool keepSources = false;
};

// PinsContradict: the pins contradict one another, or one side of album order
// cannot hold them; the run ends before planning, as any run with such pins.
enum class AlbumEnd { Planned, Failed, DataFileFailed, ProgramError, PinsContradict };

struct AlbumRun {
  AlbumEnd end = AlbumEnd::Planned;
  RecordedPlan recorded;  // one tape, or the set of tapes, as the report showed it
  TrackSources sources;   // the source lines as read, with full titles and artists; the pins as merged
  // Every side that records a track lies within the limits: with several
  // tapes, the outputs are made even when some track is left unrecorded.
  bool recordedSidesFit = false;
};

AlbumRun runAlbum(const AlbumRequest& request, Console& console);
