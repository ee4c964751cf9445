/*
 * Turns the track lists of an arranged plan into sides whose tracks carry their own texts, sources
 * and times, and words the plan's origin. recordArrangedPlan resolves each list through listOf and
 * recordedTrack, and recordedSide then puts the tracks on the side's clock. fadeSideEnds changes
 * such a finished plan in place, so the tape times and the unrecorded list must be filled in
 * before it runs.
 */
#include "tracklist/recorded_plan.h"

#include <algorithm>

#include "platform/message_catalogue.h"
#include "platform/text_encoding.h"

namespace {

// A field as UTF-8, without the blanks that pad it.
std::string fieldText(const char* cp932) {
  std::string text = cp932ToUtf8(cp932);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<RecordedTrack> listOf(const TapePlan& plan, const TrackList& list, int16_t count,
                                  const TrackSources* sources) {
  std::vector<RecordedTrack> tracks;
  for (int16_t i = 0; i < count && i < maxTracks; ++i) {
    const int16_t t = list[toIndex(i)];
    // Track numbers count from 1; one outside the range is passed over before it can index
    // plan.tracks.
    if (t < 1 || t > maxTracks) continue;
    tracks.push_back(recordedTrack(plan.tracks[slotOf(t)], entryPositionOf(plan, t), sources));
  }
  return tracks;
}

}  // namespace

std::string originText(const PlanOrigin& origin) {
  switch (origin.kind) {
    case PlanOrigin::Kind::Exact: return chosenText("the exact search");
    case PlanOrigin::Kind::Sweep: return chosenText("seed %s (the best of the sweep)", std::to_string(origin.seed).c_str());
    case PlanOrigin::Kind::BestFound: return chosenText("the best plan found");
    case PlanOrigin::Kind::AsWritten: return chosenText("the plan as written");
    // Seed leaves the switch for the plain wording at the end.
    case PlanOrigin::Kind::Seed: break;
  }
  return chosenText("seed %s", std::to_string(origin.seed).c_str());
}

RecordedTrack recordedTrack(const TrackEntry& entry, int entryPosition, const TrackSources* sources) {
  RecordedTrack track;
  track.number = entryPosition + 1;
  track.entry = entry;
  track.title = fieldText(entry.title.data());
  track.artist = fieldText(entry.artist.data());
  // The list's source lines hold what the fields had to cut.
  if (const ListedSource* listed = sources != nullptr ? sources->of(entryPosition) : nullptr) {
    track.source = *listed;
    // An empty source text means no replacement, so the field's own text stays.
    if (!listed->title.empty()) track.title = listed->title;
    if (!listed->artist.empty()) track.artist = listed->artist;
  }
  return track;
}

RecordedSide recordedSide(const TapeModel& tape, std::vector<RecordedTrack> tracks, std::vector<int32_t> gaps) {
  RecordedSide side;
  // Gaps are taken only when there is one fewer than the tracks; otherwise they are dropped and
  // the side falls back to the tape's gap.
  if (!gaps.empty() && gaps.size() + 1 == tracks.size()) side.gaps = std::move(gaps);
  std::vector<int32_t> seconds;
  for (const RecordedTrack& track : tracks) seconds.push_back(track.entry.seconds);
  const std::vector<PlacedTime> placed = placeOnSide(tape, seconds);
  int64_t clock = tape.leadInSeconds;
  for (size_t i = 0; i < tracks.size(); ++i) {
    // The tape's own gaps are placeOnSide's; a side's own are counted here.
    if (side.gaps.empty()) {
      tracks[i].start = placed[i].start;
      tracks[i].end = placed[i].end;
    } else {
      // With a lead-in of 5, a gap of 3 and tracks of 100 and 200 seconds, the first runs 5 to 105
      // and the second 108 to 308, which becomes the tape time.
      clock += side.gapBefore(i, tape);
      tracks[i].start = clock;
      tracks[i].end = clock + seconds[i];
      clock = tracks[i].end;
    }
    side.music += seconds[i];
  }
  side.tapeTime = side.gaps.empty() || tracks.empty() ? sideTapeTime(tape, seconds) : clock;
  side.tracks = std::move(tracks);
  return side;
}

RecordedPlan recordArrangedPlan(const RunOptions& options, const TapePlan& arranged, const PlanOrigin& origin,
                                const TrackSources* sources) {
  RecordedPlan plan;
  plan.tape = options.tape;
  plan.targetSeconds = arranged.targetSeconds;
  plan.toleranceSeconds = options.toleranceSeconds;
  plan.origin = origin;
  RecordedTape tape;
  tape.sideA = recordedSide(options.tape, listOf(arranged, arranged.sideA, arranged.sideACount, sources));
  tape.sideB = recordedSide(options.tape, listOf(arranged, arranged.sideB, arranged.sideBCount, sources));
  plan.tapes.push_back(std::move(tape));
  plan.unrecorded = listOf(arranged, arranged.leftover, arranged.leftoverCount, sources);
  if (sources != nullptr) plan.album = sources->album;
  return plan;
}

void fadeSideEnds(RecordedPlan& plan, int32_t fadeSeconds) {
  if (fadeSeconds <= 0 || !plan.tape.hasTape()) return;
  const int64_t capacity = plan.tape.capacity();
  for (RecordedTape& tape : plan.tapes) {
    for (RecordedSide* side : {&tape.sideA, &tape.sideB}) {
      const bool empty = side->tracks.empty();
      // An empty side has a tape time of 0, so its first track starts after the lead-in, with no
      // gap before it.
      const int64_t start = empty ? plan.tape.leadInSeconds : side->tapeTime + plan.tape.gapSeconds;
      if (start + fadeSeconds > capacity) continue;
      // With a capacity of 2700, a tape time of 2600, a gap of 4 and a fade of 10, the start is
      // 2604 and the first unrecorded track longer than 96 seconds is taken.
      const auto cut = std::find_if(plan.unrecorded.begin(), plan.unrecorded.end(), [&](const RecordedTrack& track) {
        return start + track.entry.seconds > capacity;
      });
      if (cut == plan.unrecorded.end()) continue;
      // Copied before the erase, which invalidates `cut`. Once erased, the track can't be chosen
      // again for a later side.
      RecordedTrack track = *cut;
      plan.unrecorded.erase(cut);
      track.start = start;
      track.end = capacity;
      track.fadeOutSeconds = fadeSeconds;
      // Keeps a side's own gaps one fewer than its tracks; an empty list already stands for the
      // tape's gap.
      if (!side->gaps.empty()) side->gaps.push_back(plan.tape.gapSeconds);
      // Only the part that is heard counts as music, while entry.seconds keeps the track's full
      // length.
      side->music += capacity - start;
      side->tapeTime = capacity;
      side->tracks.push_back(std::move(track));
    }
  }
}

// The pointers lead into `plan`, so they hold only while it lives and its track vectors stay
// unchanged.
std::vector<const RecordedTrack*> tracksAsRead(const RecordedPlan& plan) {
  std::vector<const RecordedTrack*> tracks;
  for (const RecordedTape& tape : plan.tapes) {
    for (const RecordedTrack& track : tape.sideA.tracks) {
      if (!track.filler) tracks.push_back(&track);
    }
    for (const RecordedTrack& track : tape.sideB.tracks) {
      if (!track.filler) tracks.push_back(&track);
    }
  }
  for (const RecordedTrack& track : plan.unrecorded) tracks.push_back(&track);
  std::stable_sort(tracks.begin(), tracks.end(),
                   [](const RecordedTrack* x, const RecordedTrack* y) { return x->number < y->number; });
  return tracks;
}
