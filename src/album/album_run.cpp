#include "album/album_run.h"
#include "album/album_units.h"

#include <algorithm>
#include <string>
#include <utility>

#include "album/order_split.h"
#include "album/ordered_tapes.h"
#include "album/packed_tapes.h"
#include "album/side_limits.h"
#include "album/several_tapes.h"
#include "report/tapes_report.h"
#include "tape/tape_window.h"
#include "optimiser/tape_planner.h"
#include "platform/console.h"
#include "platform/message_catalogue.h"
#include "report/listings.h"
#include "report/result_report.h"
#include "tape/tape_choice.h"
#include "texts.h"
#include "tracklist/data_format.h"
#include "tracklist/time_text.h"
#include "tracklist/wrapping.h"

namespace {

// What follows the reading of the data file, as in a one-tape run: the output
// takes the data's encoding, then the data file's line. False when it was not read.
bool afterReading(Console& console, const AlbumRequest& request, bool read, bool unicode, AlbumRun& run) {
  console.useEncoding(request.outputEncoding == OutputEncoding::Auto && unicode ? OutputEncoding::Utf8
                                                                                : request.outputEncoding);
  if (!read) {
    run.end = AlbumEnd::DataFileFailed;
    return false;
  }
  console.emitLine(Mark::Commentable, texts::dataFileLine, request.dataFile.shown.c_str());
  console.emitLine(Mark::Plain, "\n");
  for (size_t i = 0; i < run.sources.pins.size(); ++i) {
    if (!run.sources.pins[i].any()) continue;
    console.note("track %zu is pinned (;@side, ;@first, ;@last or ;@skip): pins are kept by the plan of one tape "
                 "only (--exact); leave out %s or the pins",
                 i + 1, request.tapes >= 0 ? "--tapes" : "--keep-order");
    run.end = AlbumEnd::PinsRefused;
    return false;
  }
  return true;
}

// --a-longer on packed tapes: a tape whose side B is the longer has its sides
// swapped. The evenness the packing ranks by looks at the sides' lengths
// alone, so the swapped plan is as good, and the best that keeps the rule.
void keepSideALonger(SeveralTapes& set) {
  for (size_t a = 0; a + 1 < set.sides.size(); a += 2) {
    if (set.sides[a + 1].tape > set.sides[a].tape) std::swap(set.sides[a], set.sides[a + 1]);
  }
}

// What the sides must lie in, as the notes show it.
std::string limitsText(const RunOptions& options, int32_t target, const SideLimits& limits) {
  if (options.tape.hasTape()) {
    std::string text = "sides of ";
    text += clockText(limits.lower);
    text += " to ";
    text += clockText(limits.upper);
    return text;
  }
  return windowText(options, target);
}

// With a tape a side is measured against the capacity, which is then the
// target the report shows, as in any run with a tape; else `target`.
int32_t shownTarget(const RunOptions& options, int32_t target) {
  return options.tape.hasTape() ? saturate32(options.tape.capacity()) : target;
}

// The one-tape report reads only what decides this plan.
RunOptions reportOptions(RunOptions options) {
  options.noOptimize = false;
  options.noSideASearch = false;
  options.entryOrderFirst = false;
  return options;
}

// --- Albums kept whole ---

// A list that marks no album plans each track as its own.
void noteAlbumMarks(const std::vector<int>& albums, Console& console) {
  if (!albums.empty() && std::all_of(albums.begin(), albums.end(), [](int album) { return album == 0; })) {
    console.note("%s", "--albums-whole: the list marks no album (no '; album N: ...', '; disc N' or ';@album NAME' "
                       "line): it is one album");
  }
}

// Each album longer than a side, and where it was cut.
void noteCutAlbums(const AlbumUnits& units, Console& console) {
  for (const std::vector<AlbumPiece>& pieces : units.cut) {
    std::string where;
    for (const AlbumPiece& piece : pieces) {
      if (!where.empty()) where += ", ";
      where += std::to_string(piece.first + 1);
      if (piece.last > piece.first) where += "-" + std::to_string(piece.last + 1);
    }
    console.note("--albums-whole: the album of tracks %d-%d is longer than a side: split at track boundaries "
                 "in its own order into %zu pieces (tracks %s)",
                 pieces.front().first + 1, pieces.back().last + 1, pieces.size(), where.c_str());
  }
}

// --- One tape in album order ---

std::string tapeWithSide(int16_t minutes) {
  return "C-" + std::to_string(minutes) + " (" + clockText(nominalSideSeconds(minutes)) + " a side)";
}

// --tape=auto in album order: the shortest tape on sale on which the split
// records every track, else the longest, said so.
int16_t tapeInOrderForAll(const AlbumRequest& request, std::span<const int32_t> seconds, std::span<const int> albums,
                          ForcedTracks forced, Console& console) {
  for (const int16_t minutes : tapesOnSale()) {
    const RunOptions options = onTape(request.plan, minutes);
    const SideLimits limits = sideLimitsOf(options, 0);
    const AlbumUnits units = albumUnits(seconds, albums, limits);
    const std::span<const int32_t> placed = request.albumsWhole ? std::span<const int32_t>(units.seconds) : seconds;
    const OrderSplit split = splitInAlbumOrder(placed, limits, forced);
    if (split.fits && split.recordedCount == static_cast<int>(placed.size())) {
      console.note("--tape=auto: a %s is the shortest tape on sale that records every track in album order",
                   tapeWithSide(minutes).c_str());
      return minutes;
    }
  }
  const int16_t longest = tapesOnSale().back();
  console.note("--tape=auto: not even a %s records every track in album order; --tapes spreads them over several tapes",
               tapeWithSide(longest).c_str());
  return longest;
}

void planOneTape(const AlbumRequest& request, Console& console, AlbumRun& run) {
  TapePlan loaded{};
  bool unicode = false;
  std::vector<int> albums;
  const bool read =
      readDataFile(console, request.dataFile, request.inputEncoding, loaded, unicode, &run.sources, &albums);
  if (!afterReading(console, request, read, unicode, run)) return;
  std::vector<int32_t> seconds;
  for (int slot = 0; slot < loaded.trackCount; ++slot) seconds.push_back(loaded.tracks[toIndex(slot)].seconds);
  ForcedTracks forced = forcedTracksOf(request.plan);
  if (request.albumsWhole) {
    noteAlbumMarks(albums, console);
    if (forced.sideA != 0 || forced.sideB != 0) {
      console.note("%s", "--albums-whole does not take -S's forced tracks: the albums decide where a side ends");
    }
    forced = {};
  }
  const RunOptions options =
      request.autoTape ? onTape(request.plan, tapeInOrderForAll(request, seconds, albums, forced, console))
                       : request.plan;
  // Album order measures a side against the tape's capacity, which is then
  // the target the report shows (full sides: the split is the album's own).
  setPlanTarget(options, loaded);
  loaded.targetSeconds = shownTarget(options, loaded.targetSeconds);
  noteTracksLongerThanASide(console, options.tape, loaded);

  const SideLimits limits = sideLimitsOf(options, loaded.targetSeconds);
  // With --albums-whole the split falls between albums: each album is one
  // unit that weighs on a side as its tracks do.
  const AlbumUnits units = albumUnits(seconds, albums, limits);
  const std::span<const int32_t> placed = request.albumsWhole ? std::span<const int32_t>(units.seconds)
                                                              : std::span<const int32_t>(seconds);
  const OrderSplit split = splitInAlbumOrder(placed, limits, forced);
  if (request.albumsWhole) noteCutAlbums(units, console);

  TapePlan plan = loaded;
  plan.sideACount = plan.sideBCount = plan.leftoverCount = 0;
  const auto tracksOf = [&](int count) { return request.albumsWhole ? tracksInUnits(units, count) : count; };
  const int k = split.fits ? tracksOf(split.sideACount) : 0, m = split.fits ? tracksOf(split.recordedCount) : 0;
  for (int slot = 0; slot < loaded.trackCount; ++slot) {
    const int16_t t = trackNumberOf(slot);
    if (slot < k) plan.sideA[toIndex(plan.sideACount++)] = t;
    else if (slot < m) plan.sideB[toIndex(plan.sideBCount++)] = t;
    else plan.leftover[toIndex(plan.leftoverCount++)] = t;
  }
  const OptOutcome outcome = split.fits ? OptOutcome::Success : OptOutcome::Failed;
  if (!split.fits) {
    const int64_t smallest = smallestSplitTolerance(placed, options, loaded.targetSeconds, forced);
    const std::string window = limitsText(options, loaded.targetSeconds, limits);
    if (smallest >= 0) {
      console.note("no split in album order fits %s; the smallest tolerance that gives one is %s", window.c_str(),
                   toleranceText(options.plusOnly && !options.tape.hasTape(), static_cast<int32_t>(smallest)).c_str());
    } else {
      console.note("no split in album order fits %s at any tolerance: a side would run past the tape's end",
                   window.c_str());
    }
  }

  const RunOptions shown = reportOptions(options);
  printTrackList(console, loaded);
  printTargetLines(console, shown, plan);
  const ArrangedPlan arranged = arrangeResult(shown, loaded, plan, outcome, PlanOrigin{PlanOrigin::Kind::Exact, 0});
  run.recorded = recordArrangedPlan(options, arranged.plan, arranged.origin, &run.sources);
  run.recordedSidesFit = split.fits;
  if (!printResultReport(console, shown, arranged)) {
    run.end = AlbumEnd::ProgramError;
    return;
  }
  if (!split.fits) {
    console.emitLine(Mark::Commentable, "%s", texts::optimisationFailed);
    run.end = AlbumEnd::Failed;
  }
}

// --- Several tapes ---

void noteTapeSet(const AlbumRequest& request, const std::vector<TrackEntry>& tracks, const SeveralTapes& set,
                 const SideLimits& limits, Console& console) {
  for (const int t : set.tooLong) {
    console.note("track %d (%s) is longer than a side (%s): unrecorded", t + 1,
                 clockText(tracks[static_cast<size_t>(t)].seconds).c_str(), clockText(limits.upper).c_str());
  }
  if (set.unrecorded.size() > set.tooLong.size()) {
    console.notePlural(static_cast<unsigned long>(set.tapeCount()), "%d tape cannot hold every track: %zu unrecorded",
                       "%d tapes cannot hold every track: %zu unrecorded", set.tapeCount(),
                       set.unrecorded.size() - set.tooLong.size());
  }
  if (!request.keepOrder && request.tapes == 0) {
    const int count = set.tapeCount();
    const int bound = set.provenFewest ? count : set.lowerBound;
    if (set.provenFewest) {
      console.notePlural(static_cast<unsigned long>(count), "%d tape; at least %d is needed",
                         "%d tapes; at least %d are needed", count, bound);
    } else {
      console.notePlural(static_cast<unsigned long>(count), "%d tape; at least %d may do", "%d tapes; at least %d may do",
                         count, bound);
    }
  }
  std::string below;
  for (size_t s = 0; s < set.sides.size(); ++s) {
    if (set.sides[s].tape >= limits.lower) continue;
    if (!below.empty()) below += ", ";
    below += notePiece("tape %zu side %s (%s)", s / 2 + 1, s % 2 == 0 ? "A" : "B", clockText(set.sides[s].tape).c_str());
  }
  if (!below.empty()) console.note("below the lower end of %s: %s", clockText(limits.lower).c_str(), below.c_str());
}

// --tape=auto with several tapes: of the lengths on sale whose tapes record
// every track, the one that needs the fewest tapes, then the shortest; when
// none records every track (a track longer than any side), the longest.
template <typename PlanOn>
int16_t tapeLengthForAll(const RunOptions& options, const PlanOn& planOn, Console& console) {
  int16_t chosen = 0;
  int fewest = 0;
  for (const int16_t minutes : tapesOnSale()) {
    const SeveralTapes set = planOn(onTape(options, minutes));
    if (!set.unrecorded.empty() || (chosen > 0 && set.tapeCount() >= fewest)) continue;
    chosen = minutes;
    fewest = set.tapeCount();
  }
  if (chosen > 0) {
    console.notePlural(static_cast<unsigned long>(fewest),
                       "--tape=auto: %d tape of %s records every track, the fewest of any length on sale",
                       "--tape=auto: %d tapes of %s record every track, the fewest of any length on sale", fewest,
                       tapeWithSide(chosen).c_str());
    return chosen;
  }
  const int16_t longest = tapesOnSale().back();
  console.note("--tape=auto: no tape on sale records every track; planned on %s", tapeWithSide(longest).c_str());
  return longest;
}

void planSeveralTapes(const AlbumRequest& request, Console& console, AlbumRun& run) {
  TrackListRead list;
  const bool read = readTrackList(console, request.dataFile, request.inputEncoding, data_format::maxListTracks, list);
  std::vector<TrackEntry> tracks = std::move(list.tracks);
  run.sources = std::move(list.sources);
  if (!afterReading(console, request, read, list.unicode, run)) return;

  std::vector<int32_t> seconds;
  int64_t total = 0;
  for (const TrackEntry& track : tracks) {
    seconds.push_back(track.seconds);
    total += track.seconds;
  }
  // As the one-tape run: the target option, else half the total.
  const int32_t target =
      request.plan.targetSeconds > 0 ? request.plan.targetSeconds : static_cast<int32_t>(total / 2);
  const TapeCountAsked asked{request.tapes};
  const std::vector<int> albums = std::move(list.albums);
  if (request.albumsWhole) noteAlbumMarks(albums, console);
  std::vector<size_t> piecesOutOfOrder;  // of the last plan made
  const auto planOn = [&](const RunOptions& on) {
    // Several tapes fill each side of a tape to its capacity.
    const SideLimits limits = sideLimitsOf(on, on.tape.hasTape() ? 0 : target);
    const auto plan = [&](std::span<const int32_t> items) {
      return request.keepOrder ? planTapesInOrder(items, limits, asked) : planTapesPacked(items, limits, asked);
    };
    if (!request.albumsWhole) {
      SeveralTapes planned = plan(seconds);
      if (on.aLonger && !request.keepOrder) keepSideALonger(planned);
      return planned;
    }
    // Albums as units: the fewest tapes with every album whole, a cut
    // album's pieces in its own order where they can be.
    const AlbumUnits units = albumUnits(seconds, albums, limits);
    SeveralTapes planned = plan(units.seconds);
    if (!request.keepOrder) piecesOutOfOrder = orderCutPieces(planned, units, limits);
    return tracksOfUnits(planned, units, seconds, limits);
  };
  const RunOptions options = request.autoTape ? onTape(request.plan, tapeLengthForAll(request.plan, planOn, console))
                                              : request.plan;
  const SideLimits limits = sideLimitsOf(options, options.tape.hasTape() ? 0 : target);
  const SeveralTapes set = planOn(options);
  if (request.albumsWhole) {
    const AlbumUnits units = albumUnits(seconds, albums, limits);
    noteCutAlbums(units, console);
    for (const size_t c : piecesOutOfOrder) {
      console.note("--albums-whole: the pieces of the album of tracks %d-%d stand out of its order: no exchange of "
                   "them keeps their sides within a side",
                   units.cut[c].front().first + 1, units.cut[c].back().last + 1);
    }
  }
  noteTapeSet(request, tracks, set, limits, console);
  // With a tape a side is measured against the capacity: the target the report shows.
  const int32_t shown = options.tape.hasTape() ? saturate32(options.tape.capacity()) : target;
  run.recorded = recordTapeSet(options, tracks, set, shown, request.keepOrder, request.tapes, &run.sources);
  run.recordedSidesFit = std::all_of(set.sides.begin(), set.sides.end(),
                                     [&limits](const SetSide& side) { return side.tape <= limits.upper; });

  printTapeSet(console, reportOptions(options), run.recorded);
  if (!set.unrecorded.empty()) {
    console.emitLine(Mark::Commentable, "%s", texts::optimisationFailed);
    run.end = AlbumEnd::Failed;
  }
}

}  // namespace

AlbumRun runAlbum(const AlbumRequest& request, Console& console) {
  AlbumRun run;
  if (request.tapes == oneTape) planOneTape(request, console, run);
  else planSeveralTapes(request, console, run);
  return run;
}
