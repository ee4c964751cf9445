#include "album/album_run.h"
#include "album/album_units.h"

#include <algorithm>
#include <string>
#include <utility>

#include "tape/order_split.h"
#include "album/ordered_tapes.h"
#include "album/packed_tapes.h"
#include "tape/side_limits.h"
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
  // Chosen before the first line is emitted, and also when reading failed. An explicit output
  // encoding wins over what the data suggests.
  console.useEncoding(request.outputEncoding == OutputEncoding::Auto && unicode ? OutputEncoding::Utf8
                                                                                : request.outputEncoding);
  if (!read) {
    run.end = AlbumEnd::DataFileFailed;
    return false;
  }
  console.emitLine(Mark::Commentable, texts::dataFileLine, request.dataFile.shown.c_str());
  console.emitLine(Mark::Plain, "\n");
  return true;
}

// --- Pins ---

// The tracks a plan places: every track not skipped, by its place in the
// list, with its seconds, its group and its pin (no pins when none is given).
struct KeptTracks {
  std::vector<int> places;
  std::vector<int32_t> seconds;
  std::vector<int> albums;
  std::vector<TrackPin> pins;
  std::vector<int> skipped;
};

// The list's pins with the command line's, merged into run.sources.pins, and
// the tracks the plan places. False after naming the contradiction (the run
// ends as one with such pins always does).
bool takePins(const AlbumRequest& request, std::span<const int32_t> seconds, const std::vector<int>& albums,
              Console& console, AlbumRun& run, KeptTracks& kept) {
  std::vector<TrackPin> pins;
  const int count = static_cast<int>(seconds.size());
  const std::string problem = mergePins(run.sources.pins, request.pins, count, pins);
  if (!problem.empty()) {
    console.note("the pins cannot all be kept: %s", problem.c_str());
    run.end = AlbumEnd::PinsContradict;
    return false;
  }
  const bool any = std::any_of(pins.begin(), pins.end(), [](const TrackPin& pin) { return pin.any(); });
  if (any) run.sources.pins = pins;
  for (int t = 0; t < count; ++t) {
    const TrackPin pin = any ? pins[static_cast<size_t>(t)] : TrackPin{};
    if (pin.skip) {
      console.note("track %d is skipped by the list: not recorded", t + 1);
      kept.skipped.push_back(t);
      continue;
    }
    kept.places.push_back(t);
    kept.seconds.push_back(seconds[static_cast<size_t>(t)]);
    // A track past the groups read is an album of its own, as the units take it.
    if (static_cast<size_t>(t) < albums.size()) kept.albums.push_back(albums[static_cast<size_t>(t)]);
    if (any) kept.pins.push_back(pin);
  }
  return true;
}

// A plan of the kept tracks (by their index among them) as a plan of the list's places.
SeveralTapes onPlaces(SeveralTapes set, const std::vector<int>& places) {
  const auto map = [&places](std::vector<int>& list) {
    for (int& t : list) t = places[static_cast<size_t>(t)];
  };
  for (SetSide& side : set.sides) map(side.tracks);
  map(set.unrecorded);
  map(set.tooLong);
  return set;
}

// Each album whose pins stand on both sides (or hold two openers or two
// closers), placed track by track.
void noteAlbumsByTrack(const AlbumUnits& units, const std::vector<int>& places, Console& console) {
  for (const AlbumPiece& album : units.byTrack) {
    console.note("--albums-whole: the album of tracks %d-%d is pinned to both sides (or holds two openers or two "
                 "closers): its tracks are placed one by one",
                 places[static_cast<size_t>(album.first)] + 1, places[static_cast<size_t>(album.last)] + 1);
  }
}

// --a-longer on packed tapes: a tape whose side B is the longer has its sides
// swapped. The evenness the packing ranks by looks at the sides' lengths
// alone, so the swapped plan is as good, and the best that keeps the rule.
// A tape with a track pinned to a side keeps its sides as pinned; with
// albums as units, one holding pieces of a cut album on both sides keeps
// them in the album's order. Those tapes, by number from 1. `pins` and
// `units` index the set's items (units with --albums-whole, else tracks).
struct SidesKept {
  std::vector<int> pinned, cut;
};

SidesKept keepSideALonger(SeveralTapes& set, std::span<const TrackPin> pins, const AlbumUnits* units = nullptr) {
  const auto pinned = [pins](const SetSide& side) {
    return std::any_of(side.tracks.begin(), side.tracks.end(), [pins](int t) {
      return static_cast<size_t>(t) < pins.size() && pins[static_cast<size_t>(t)].side != 0;
    });
  };
  // The cut album a unit is a piece of, or -1.
  const auto albumOf = [units](int unit) {
    if (units == nullptr || unit < 0 || static_cast<size_t>(unit) >= units->tracks.size()) return -1;
    const int track = units->tracks[static_cast<size_t>(unit)].front();
    for (size_t c = 0; c < units->cut.size(); ++c) {
      if (units->cut[c].front().first <= track && track <= units->cut[c].back().last) return static_cast<int>(c);
    }
    return -1;
  };
  const auto cutOverBoth = [&albumOf](const SetSide& a, const SetSide& b) {
    return std::any_of(a.tracks.begin(), a.tracks.end(), [&](int x) {
      const int album = albumOf(x);
      return album >= 0 && std::any_of(b.tracks.begin(), b.tracks.end(), [&](int y) { return albumOf(y) == album; });
    });
  };
  SidesKept kept;
  for (size_t a = 0; a + 1 < set.sides.size(); a += 2) {
    if (set.sides[a + 1].tape <= set.sides[a].tape) continue;
    const int tape = static_cast<int>(a / 2 + 1);
    if (pinned(set.sides[a]) || pinned(set.sides[a + 1])) kept.pinned.push_back(tape);
    else if (cutOverBoth(set.sides[a], set.sides[a + 1])) kept.cut.push_back(tape);
    else std::swap(set.sides[a], set.sides[a + 1]);
  }
  return kept;
}

// The tapes of a set whose side B is the longer, by number from 1.
std::vector<int> tapesWithSideBLonger(const SeveralTapes& set) {
  std::vector<int> tapes;
  for (size_t a = 0; a + 1 < set.sides.size(); a += 2) {
    if (set.sides[a + 1].tape > set.sides[a].tape) tapes.push_back(static_cast<int>(a / 2 + 1));
  }
  return tapes;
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
  // The options arrive by value, so clearing these flags leaves the request as it was.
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

// Each album longer than a side, and where it was cut; `places` gives the
// list's place of each track the units index.
void noteCutAlbums(const AlbumUnits& units, const std::vector<int>& places, Console& console) {
  const auto number = [&places](int t) { return places[static_cast<size_t>(t)] + 1; };
  for (const std::vector<AlbumPiece>& pieces : units.cut) {
    std::string where;
    for (const AlbumPiece& piece : pieces) {
      if (!where.empty()) where += ", ";
      where += std::to_string(number(piece.first));
      if (piece.last > piece.first) where += "-" + std::to_string(number(piece.last));
    }
    console.note("--albums-whole: the album of tracks %d-%d is longer than a side: split at track boundaries "
                 "in its own order into %zu pieces (tracks %s)",
                 number(pieces.front().first), number(pieces.back().last), pieces.size(), where.c_str());
  }
}

// --- One tape in album order ---

std::string tapeWithSide(int16_t minutes) {
  return notePiece("C-%d (%s a side)", int{minutes}, clockText(nominalSideSeconds(minutes)).c_str());
}

// One tape in album order on these limits: the units placed (albums with
// --albums-whole, else the kept tracks one by one), their pins, the split.
struct OrderPlan {
  AlbumUnits units;
  std::vector<int32_t> placed;
  std::vector<TrackPin> pins;
  OrderSplit split;
  int sideA = 0, recorded = 0;  // as counts of kept tracks
};

OrderPlan planInOrder(const AlbumRequest& request, const KeptTracks& kept, const SideLimits& limits,
                      ForcedTracks forced) {
  OrderPlan plan;
  plan.units = albumUnits(kept.seconds, kept.albums, limits, kept.pins);
  plan.placed = request.albumsWhole ? plan.units.seconds : kept.seconds;
  plan.pins = request.albumsWhole ? plan.units.pins : kept.pins;
  plan.split = splitInAlbumOrder(plan.placed, limits, forced, plan.pins);
  const auto tracksOf = [&](int count) { return request.albumsWhole ? tracksInUnits(plan.units, count) : count; };
  if (plan.split.fits) {
    plan.sideA = tracksOf(plan.split.sideACount);
    plan.recorded = tracksOf(plan.split.recordedCount);
  }
  return plan;
}

// --tape=auto in album order: the shortest tape on sale on which the split
// records every track (every pin kept), else the longest, said so.
int16_t tapeInOrderForAll(const AlbumRequest& request, const KeptTracks& kept, ForcedTracks forced, Console& console) {
  for (const int16_t minutes : tapesOnSale()) {
    const RunOptions options = onTape(request.plan, minutes);
    const OrderPlan plan = planInOrder(request, kept, sideLimitsOf(options, 0), forced);
    if (plan.split.fits && plan.split.recordedCount == static_cast<int>(plan.placed.size())) {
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

// Whether some split in album order keeps these pins, whatever the sides' lengths.
bool pinsHoldInOrder(std::span<const TrackPin> pins) {
  const std::vector<int32_t> none(pins.size(), 0);
  return splitInAlbumOrder(none, SideLimits{0, 0, {}}, {}, pins).fits;
}

// Album order puts side A's tracks before side B's: a track pinned to side A
// after one pinned to side B, or openers or closers that cannot stand one to
// a side there, contradict this run. The reason, or empty.
std::string pinsOutOfAlbumOrder(const KeptTracks& kept) {
  int onB = -1;
  std::vector<int> ends;
  for (size_t i = 0; i < kept.pins.size(); ++i) {
    const int number = kept.places[i] + 1;
    if (kept.pins[i].side == 'B' && onB < 0) onB = number;
    if (kept.pins[i].side == 'A' && onB >= 0) {
      return notePiece("track %d is pinned to side A and track %d, before it, to side B: in album order side A's "
                       "tracks come first",
                       number, onB);
    }
    if (kept.pins[i].first || kept.pins[i].last) ends.push_back(number);
  }
  if (pinsHoldInOrder(kept.pins)) return {};
  return "the openers and closers of " + trackNamesText(ends) +
         " cannot stand one of each to a side in album order, with the tracks pinned to a side";
}

// -S's forced tracks give way to the pins, as in any run with pins.
ForcedTracks forcedWithPins(ForcedTracks forced, const RunOptions& options, const KeptTracks& kept,
                            Console& console) {
  if (kept.pins.empty() && kept.skipped.empty()) return forced;
  std::string ignored;
  if (options.forceStart) ignored = "-S";
  if (options.sideAStart != 0 || options.sideBStart != 0) ignored += ignored.empty() ? "-A and -B" : ", -A and -B";
  if (!ignored.empty()) console.note("%s not taken: the pins decide where tracks go", ignored.c_str());
  return {};
}

// No split fits at any tolerance: said with its cause. The pins were
// checked before, and they take -S's place; without either, the empty split
// always fits. So with pins --a-longer is the cause when the pins fit without
// it; with -S's forced tracks those are, together with --a-longer when
// dropping it alone frees a split. Else a side would run past the tape's end.
void noteNoSplitAtAnyTolerance(const OrderPlan& order, const RunOptions& options, int32_t target, ForcedTracks forced,
                               bool pinned, const std::string& window, Console& console) {
  RunOptions free = options;
  free.aLonger = false;
  const bool withoutALonger =
      options.aLonger && smallestSplitTolerance(order.placed, free, target, forced, order.pins) >= 0;
  const bool forcing = forced.sideA != 0 || forced.sideB != 0;
  if (pinned && withoutALonger) {
    console.note(N_("no split in album order keeps the pins and fits %s at any tolerance with side A at least as "
                    "long as side B (--a-longer)"),
                 window.c_str());
  } else if (!pinned && forcing && withoutALonger) {
    console.note(N_("no split in album order fits %s at any tolerance with -S's forced tracks and side A at least "
                    "as long as side B (--a-longer)"),
                 window.c_str());
  } else if (!pinned && forcing) {
    console.note(N_("no split in album order fits %s at any tolerance with -S's forced tracks where -A and -B put "
                    "them"),
                 window.c_str());
  } else {
    console.note(pinned ? N_("no split in album order keeps the pins and fits %s at any tolerance: a side would "
                             "run past the tape's end")
                        : N_("no split in album order fits %s at any tolerance: a side would run past the "
                             "tape's end"),
                 window.c_str());
  }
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
  KeptTracks kept;
  if (!takePins(request, seconds, albums, console, run, kept)) return;
  const bool pinned = !kept.pins.empty();
  if (const std::string problem = pinsOutOfAlbumOrder(kept); !problem.empty()) {
    console.note("the pins cannot all be kept: %s", problem.c_str());
    run.end = AlbumEnd::PinsContradict;
    return;
  }
  ForcedTracks forced = forcedWithPins(forcedTracksOf(request.plan), request.plan, kept, console);
  if (request.albumsWhole) {
    noteAlbumMarks(albums, console);
    if (forced.sideA != 0 || forced.sideB != 0) {
      console.note("%s", "--albums-whole does not take -S's forced tracks: the albums decide where a side ends");
    }
    forced = {};
  }
  const RunOptions options =
      request.autoTape ? onTape(request.plan, tapeInOrderForAll(request, kept, forced, console)) : request.plan;
  // Album order measures a side against the tape's capacity, which is then
  // the target the report shows (full sides: the split is the album's own).
  // A skipped track counts in no half.
  TapePlan planned = loaded;
  planned.trackCount = static_cast<int16_t>(kept.seconds.size());
  for (size_t i = 0; i < kept.seconds.size(); ++i) planned.tracks[i].seconds = kept.seconds[i];
  setPlanTarget(options, planned);
  loaded.targetSeconds = shownTarget(options, planned.targetSeconds);
  noteTracksLongerThanASide(console, options.tape, loaded);

  const SideLimits limits = sideLimitsOf(options, loaded.targetSeconds);
  if (pinned) {
    const std::string problem = pinsOverrunASide(run.sources.pins, seconds, options.tape, limits.upper);
    if (!problem.empty()) {
      console.note("the pins cannot all be kept: %s", problem.c_str());
      run.end = AlbumEnd::PinsContradict;
      return;
    }
  }
  // With --albums-whole the split falls between albums: each album is one
  // unit that weighs on a side as its tracks do.
  const OrderPlan order = planInOrder(request, kept, limits, forced);
  const OrderSplit& split = order.split;
  if (request.albumsWhole) {
    noteAlbumsByTrack(order.units, kept.places, console);
    noteCutAlbums(order.units, kept.places, console);
  }

  TapePlan plan = loaded;
  plan.sideACount = plan.sideBCount = plan.leftoverCount = 0;
  std::vector<int> sideOf(seconds.size(), 2);  // 0 side A, 1 side B, 2 unrecorded
  for (int i = 0; i < order.recorded; ++i) {
    sideOf[static_cast<size_t>(kept.places[static_cast<size_t>(i)])] = i < order.sideA ? 0 : 1;
  }
  for (int slot = 0; slot < loaded.trackCount; ++slot) {
    const int16_t t = trackNumberOf(slot);
    const int side = sideOf[static_cast<size_t>(slot)];
    if (side == 0) plan.sideA[toIndex(plan.sideACount++)] = t;
    else if (side == 1) plan.sideB[toIndex(plan.sideBCount++)] = t;
    else plan.leftover[toIndex(plan.leftoverCount++)] = t;
  }
  const OptOutcome outcome = split.fits ? OptOutcome::Success : OptOutcome::Failed;
  if (!split.fits) {
    const int64_t smallest = smallestSplitTolerance(order.placed, options, loaded.targetSeconds, forced, order.pins);
    const std::string window = limitsText(options, loaded.targetSeconds, limits);
    const auto smallestTolerance = static_cast<int32_t>(std::max<int64_t>(smallest, 0));
    const std::string tolerance = toleranceText(options.plusOnly && !options.tape.hasTape(), smallestTolerance);
    if (smallest >= 0) {
      console.note(pinned ? N_("no split in album order keeps the pins and fits %s; the smallest tolerance that "
                               "gives one is %s")
                          : N_("no split in album order fits %s; the smallest tolerance that gives one is %s"),
                   window.c_str(), tolerance.c_str());
    } else if (!pinsHoldInOrder(order.pins)) {
      console.note("%s", "no split in album order keeps the pins with every album whole");
    } else {
      noteNoSplitAtAnyTolerance(order, options, loaded.targetSeconds, forced, pinned, window, console);
    }
  }

  const RunOptions shown = reportOptions(options);
  printTrackList(console, loaded);
  printTargetLines(console, shown, plan);
  ArrangedPlan arranged = arrangeResult(shown, loaded, plan, outcome, PlanOrigin{PlanOrigin::Kind::Exact, 0});
  if (pinned) arrangePinnedSides(run.sources.pins, arranged);
  run.recorded = recordArrangedPlan(options, arranged.plan, arranged.origin, &run.sources);
  run.recordedSidesFit = split.fits;
  const TrackSources written = run.sources.forDataForm(request.keepSources);
  if (!printResultReport(console, shown, arranged, &written)) {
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

// The pinned tracks the set leaves unrecorded: their pins are not kept.
void notePinsNotKept(const SeveralTapes& set, const std::vector<TrackPin>& pins, Console& console) {
  for (const int t : set.unrecorded) {
    if (static_cast<size_t>(t) >= pins.size()) continue;
    const TrackPin& pin = pins[static_cast<size_t>(t)];
    if (pin.skip || !(pin.side != 0 || pin.first || pin.last)) continue;
    const bool tooLong = std::find(set.tooLong.begin(), set.tooLong.end(), t) != set.tooLong.end();
    console.note(tooLong ? N_("track %d is pinned, but it is longer than a side: its pin is not kept")
                         : N_("track %d is pinned, but the tapes asked for cannot hold it: its pin is not kept"),
                 t + 1);
  }
}

void planSeveralTapes(const AlbumRequest& request, Console& console, AlbumRun& run) {
  TrackListRead list;
  const bool read = readTrackList(console, request.dataFile, request.inputEncoding, data_format::maxListTracks, list);
  std::vector<TrackEntry> tracks = std::move(list.tracks);
  run.sources = std::move(list.sources);
  if (!afterReading(console, request, read, list.unicode, run)) return;

  std::vector<int32_t> seconds;
  for (const TrackEntry& track : tracks) seconds.push_back(track.seconds);
  const std::vector<int> albums = run.sources.albums;
  KeptTracks kept;
  if (!takePins(request, seconds, albums, console, run, kept)) return;
  int64_t total = 0;
  for (const int32_t s : kept.seconds) total += s;
  // As the one-tape run: the target option, else half the total (of the tracks not skipped).
  const int32_t target =
      request.plan.targetSeconds > 0 ? request.plan.targetSeconds : static_cast<int32_t>(total / 2);
  if (request.albumsWhole) noteAlbumMarks(albums, console);
  std::vector<size_t> piecesOutOfOrder;  // of the last plan made
  SidesKept longerKept;                  // the tapes --a-longer leaves with side B the longer, of the last plan made
  const auto planOn = [&](const RunOptions& on) {
    // Several tapes fill each side of a tape to its capacity.
    const SideLimits limits = sideLimitsOf(on, on.tape.hasTape() ? 0 : target);
    const auto plan = [&](std::span<const int32_t> items, std::span<const TrackPin> pins) {
      const TapeCountAsked asked{request.tapes, pins};
      return request.keepOrder ? planTapesInOrder(items, limits, asked) : planTapesPacked(items, limits, asked);
    };
    if (!request.albumsWhole) {
      SeveralTapes planned = plan(kept.seconds, kept.pins);
      if (on.aLonger && !request.keepOrder) longerKept = keepSideALonger(planned, kept.pins);
      return onPlaces(std::move(planned), kept.places);
    }
    // Albums as units: the fewest tapes with every album whole, a cut
    // album's pieces in its own order where they can be.
    const AlbumUnits units = albumUnits(kept.seconds, kept.albums, limits, kept.pins);
    SeveralTapes planned = plan(units.seconds, units.pins);
    if (!request.keepOrder) piecesOutOfOrder = orderCutPieces(planned, units, limits);
    if (on.aLonger && !request.keepOrder) longerKept = keepSideALonger(planned, units.pins, &units);
    return onPlaces(tracksOfUnits(planned, units, kept.seconds, limits), kept.places);
  };
  const RunOptions options = request.autoTape ? onTape(request.plan, tapeLengthForAll(request.plan, planOn, console))
                                              : request.plan;
  const SideLimits limits = sideLimitsOf(options, options.tape.hasTape() ? 0 : target);
  SeveralTapes set = planOn(options);
  if (request.albumsWhole) {
    const AlbumUnits units = albumUnits(kept.seconds, kept.albums, limits, kept.pins);
    noteAlbumsByTrack(units, kept.places, console);
    noteCutAlbums(units, kept.places, console);
    for (const size_t c : piecesOutOfOrder) {
      console.note("--albums-whole: the pieces of the album of tracks %d-%d stand out of its order: no exchange of "
                   "them keeps their sides within a side",
                   kept.places[static_cast<size_t>(units.cut[c].front().first)] + 1,
                   kept.places[static_cast<size_t>(units.cut[c].back().last)] + 1);
    }
  }
  noteTapeSet(request, tracks, set, limits, console);
  notePinsNotKept(set, run.sources.pins, console);
  for (const int tape : longerKept.pinned) {
    console.note("--a-longer: tape %d keeps its sides as pinned, side B the longer", tape);
  }
  for (const int tape : longerKept.cut) {
    console.note("--a-longer: tape %d keeps its sides, side B the longer: they hold pieces of one album in its order",
                 tape);
  }
  if (options.aLonger && request.keepOrder) {
    const std::vector<int> longerB = tapesWithSideBLonger(set);
    std::string numbers;
    for (const int tape : longerB) numbers += (numbers.empty() ? "" : ", ") + std::to_string(tape);
    if (!longerB.empty()) {
      console.note("--a-longer: no plan in album order on these tapes keeps every side A at least as long as its "
                   "side B; side B is the longer on tape %s",
                   numbers.c_str());
    }
  }
  const bool allRecorded = set.unrecorded.empty();
  // Within each side the opener first, the closer last; the skipped tracks unrecorded.
  openersFirst(set, run.sources.pins);
  set.unrecorded.insert(set.unrecorded.end(), kept.skipped.begin(), kept.skipped.end());
  std::sort(set.unrecorded.begin(), set.unrecorded.end());
  // With a tape a side is measured against the capacity: the target the report shows.
  const int32_t shown = options.tape.hasTape() ? saturate32(options.tape.capacity()) : target;
  run.recorded = recordTapeSet(options, tracks, set, shown, request.keepOrder, request.tapes, &run.sources);
  run.recordedSidesFit = std::all_of(set.sides.begin(), set.sides.end(),
                                     [&limits](const SetSide& side) { return side.tape <= limits.upper; });

  const TrackSources written = run.sources.forDataForm(request.keepSources);
  printTapeSet(console, reportOptions(options), run.recorded, &written);
  if (!allRecorded) {
    console.emitLine(Mark::Commentable, "%s", texts::optimisationFailed);
    run.end = AlbumEnd::Failed;
  }
}

}  // namespace

// The tapes value alone picks the path. keepOrder is read only when several tapes are planned,
// since the one-tape path always follows album order.
AlbumRun runAlbum(const AlbumRequest& request, Console& console) {
  AlbumRun run;
  if (request.tapes == oneTape) planOneTape(request, console, run);
  else planSeveralTapes(request, console, run);
  return run;
}
