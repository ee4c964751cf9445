#include "driver/side_end_run.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_names.h"
#include "platform/text_encoding.h"
#include "tracklist/data_file_reader.h"
#include "tracklist/side_end.h"
#include "tracklist/time_text.h"

namespace {

// A pool of up to this many tracks.
constexpr int poolLimit = 999;

// Titles are UTF-8 here; a note is in the locale's encoding.
std::string localeText(const std::string& utf8) {
  return userLocaleIsUtf8() || !isValidUtf8(utf8) ? utf8 : utf8ToCp932(utf8);
}

// Every side of the plan with its name as the outputs give it: "A", or "2B" of a set.
struct NamedSide {
  std::string name;
  RecordedSide* side;
};

std::vector<NamedSide> sidesOf(RecordedPlan& plan) {
  std::vector<NamedSide> sides;
  for (size_t t = 0; t < plan.tapes.size(); ++t) {
    const std::string prefix = plan.severalTapes() ? std::to_string(t + 1) : "";
    sides.push_back({prefix + "A", &plan.tapes[t].sideA});
    sides.push_back({prefix + "B", &plan.tapes[t].sideB});
  }
  return sides;
}

// A filler's audio as the render opens it: a relative file is the pool's
// folder's, which need not be the data file's.
void anchorSource(ListedSource& source, const TrackSources& pool) {
  if (source.file.empty() || source.file.front() == '/') return;
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(pool.folder() + source.file, error);
  if (!error) source.file = whole.lexically_normal().string();
}

// The side ends with its pinned closer: its last track (never a filler) is pinned ;@last.
bool endsWithCloser(const RecordedSide& side, const std::vector<TrackPin>& pins) {
  if (side.tracks.empty() || side.tracks.back().filler) return false;
  const int number = side.tracks.back().number;
  return number >= 1 && static_cast<size_t>(number) <= pins.size() && pins[static_cast<size_t>(number) - 1].last;
}

bool fillSides(const Invocation& run, const std::vector<TrackPin>& pins, RecordedPlan& plan, Console& console) {
  TrackListRead pool;
  const DataFileArgument file{run.fillerPath, run.fillerPath, run.fillerPath};
  if (!readTrackList(console, file, run.inputEncoding, poolLimit, pool)) {
    console.note("--filler: the pool '%s' cannot be read: no side is filled", run.fillerPath.c_str());
    return false;
  }
  std::vector<int64_t> steps;
  for (const TrackEntry& track : pool.tracks) steps.push_back(plan.tape.step(track.seconds));
  std::vector<NamedSide> sides = sidesOf(plan);
  std::vector<int64_t> budgets;
  for (const NamedSide& named : sides) budgets.push_back(fillerBudget(plan.tape, *named.side));
  const std::vector<std::vector<size_t>> chosen = chooseFillers(budgets, steps);
  int filled = 0;
  for (size_t s = 0; s < sides.size(); ++s) {
    if (chosen[s].empty()) continue;
    RecordedSide& side = *sides[s].side;
    std::vector<RecordedTrack> fillers;
    for (const size_t i : chosen[s]) {
      fillers.push_back(recordedTrack(pool.tracks[i], static_cast<int>(i), &pool.sources));
      anchorSource(fillers.back().source, pool.sources);
    }
    const int64_t before = side.tapeTime;
    side = withFillers(plan.tape, side, std::move(fillers), endsWithCloser(side, pins));
    for (const RecordedTrack& track : side.tracks) {
      if (!track.filler) continue;
      console.note("side %s: filler %d of the pool, %s / %s (%s), at %s", sides[s].name.c_str(), track.number,
                   localeText(track.title).c_str(), localeText(track.artist).c_str(),
                   clockText(track.entry.seconds).c_str(), clockText(track.start).c_str());
    }
    console.notePlural(chosen[s].size(), "side %s: %zu filler, tape time %s in place of %s, %s left of its capacity",
                       "side %s: %zu fillers, tape time %s in place of %s, %s left of its capacity",
                       sides[s].name.c_str(), chosen[s].size(), clockText(side.tapeTime).c_str(),
                       clockText(before).c_str(), clockText(plan.tape.capacity() - side.tapeTime).c_str());
    ++filled;
  }
  if (filled == 0) console.note("--filler: no track of the pool fits the spare tape of any side");
  // Standard output keeps the plan's bytes: its data form reads back as the list planned.
  if (filled > 0 && run.csvOutput) console.note("%s", "--filler: the data form (-D) holds the plan without its fillers");
  return true;
}

void spreadSideGaps(const Invocation& run, RecordedPlan& plan, Console& console) {
  for (const NamedSide& named : sidesOf(plan)) {
    RecordedSide& side = *named.side;
    // Gaps spread once: a side's own gaps are lengthened from the tape's.
    const RecordedSide plain = recordedSide(plan.tape, side.tracks);
    const std::vector<int32_t> gaps =
        spreadGaps(plan.tape, plain.tapeTime, static_cast<int>(side.tracks.size()), run.spreadGapsMax);
    if (gaps.empty()) continue;
    side = recordedSide(plan.tape, side.tracks, gaps);
    const std::string from = clockText(gaps.front()), to = clockText(gaps.back());
    const std::string time = clockText(side.tapeTime);
    const int64_t left = plan.tape.capacity() - side.tapeTime;
    const std::string before = clockText(left);
    const char* name = named.name.c_str();
    if (gaps.front() == gaps.back() && left > 0) {
      console.note("side %s: gaps of %s, the side ends %s before its capacity, the gaps at their most (%s)", name,
                   from.c_str(), before.c_str(), time.c_str());
    } else if (gaps.front() == gaps.back()) {
      console.note("side %s: gaps of %s, the side ends at its capacity (%s)", name, from.c_str(), time.c_str());
    } else if (left > 0) {
      console.note("side %s: gaps of %s to %s, the side ends %s before its capacity, the gaps at their most (%s)", name,
                   from.c_str(), to.c_str(), before.c_str(), time.c_str());
    } else {
      console.note("side %s: gaps of %s to %s, the side ends at its capacity (%s)", name, from.c_str(), to.c_str(),
                   time.c_str());
    }
  }
}

}  // namespace

bool finishSideEnds(const Invocation& run, const std::vector<TrackPin>& pins, RecordedPlan& plan,
                    Console& console) {
  // A list of no track plans no tape: there is no side to end.
  if (!plan.tape.hasTape() || tracksAsRead(plan).empty()) return true;
  if (!run.fillerPath.empty() && !fillSides(run, pins, plan, console)) return false;
  if (run.spreadGapsMax >= 0) spreadSideGaps(run, plan, console);
  fadeSideEnds(plan, run.render.fadeEnd);
  return true;
}

std::string poolFileRead(const Invocation& run) {
  return run.fillerPath.empty() ? "" : resolveDataFileName(run.fillerPath, run.fillerPath);
}
