// The recorded plan every output reads: made from an arranged plan and from a
// set of tapes alike, each track with its number, its full texts and its
// source, placed on its side's clock.
#include "tracklist/recorded_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "album/several_tapes.h"
#include "support/plans.h"

namespace {

// Where its lines hold them, a track's full title and artist and its audio;
// a track they say nothing of keeps its fields, without their padding.
TrackSources sourcesOf() {
  TrackSources sources;
  sources.tracks.resize(4);
  sources.tracks[1] = {"two.flac", std::nullopt, std::nullopt, "Two, In Full", "Band In Full"};
  sources.tracks[3] = {"four.flac", 150, 300, "", ""};
  return sources;
}

TEST(RecordedPlan, FromAnArrangedPlanAndFromASetOfOneTapeAlike) {
  // Side A tracks 1 and 3, side B track 2, track 4 unrecorded; entry positions as the slots.
  TapePlan arranged = test::planOf({100, 200, 300, 50}, 600);
  test::setLists(arranged, {1, 3}, {2}, {4});
  std::string padded = "T1   ";
  padded.copy(arranged.tracks[0].title.data(), padded.size());
  RunOptions options;
  options.toleranceSeconds = 30;
  options.tape.leadInSeconds = 5;
  options.tape.gapSeconds = 3;
  const TrackSources sources = sourcesOf();

  std::vector<TrackEntry> tracks(arranged.tracks.begin(), arranged.tracks.begin() + 4);
  SeveralTapes set;
  set.sides = {{{0, 2}, 400, 408}, {{1}, 200, 205}};
  set.unrecorded = {3};
  const RecordedPlan one = recordArrangedPlan(options, arranged, {PlanOrigin::Kind::Seed, 7}, &sources);
  const RecordedPlan ofSet = recordTapeSet(options, tracks, set, 600, true, 0, &sources);

  for (const RecordedPlan* plan : {&one, &ofSet}) {
    SCOPED_TRACE(plan->severalTapes() ? "a set of one" : "one tape");
    ASSERT_EQ(plan->tapes.size(), 1u);
    EXPECT_EQ(plan->targetSeconds, 600);
    EXPECT_EQ(plan->toleranceSeconds, 30);
    const RecordedSide& a = plan->tapes[0].sideA;
    const RecordedSide& b = plan->tapes[0].sideB;
    ASSERT_EQ(a.tracks.size(), 2u);
    ASSERT_EQ(b.tracks.size(), 1u);
    ASSERT_EQ(plan->unrecorded.size(), 1u);
    struct Want {
      const RecordedTrack& track;
      int number;
      const char *title, *artist, *file;
      int64_t start, end;
    };
    const Want wants[] = {
        {a.tracks[0], 1, "T1", "", "", 5, 105},
        {a.tracks[1], 3, "T3", "", "", 108, 408},
        {b.tracks[0], 2, "Two, In Full", "Band In Full", "two.flac", 5, 205},
        {plan->unrecorded[0], 4, "T4", "", "four.flac", 0, 0},
    };
    for (const Want& want : wants) {
      SCOPED_TRACE(want.number);
      EXPECT_EQ(want.track.number, want.number);
      EXPECT_EQ(want.track.title, want.title);
      EXPECT_EQ(want.track.artist, want.artist);
      EXPECT_EQ(want.track.source.file, want.file);
      EXPECT_EQ(want.track.start, want.start);
      EXPECT_EQ(want.track.end, want.end);
    }
    EXPECT_EQ(plan->unrecorded[0].source.startFrame, 150);
    EXPECT_EQ(a.music, 400);
    EXPECT_EQ(a.tapeTime, 408);
    EXPECT_EQ(b.tapeTime, 205);
    std::vector<int> asRead;
    for (const RecordedTrack* track : tracksAsRead(*plan)) asRead.push_back(track->number);
    EXPECT_EQ(asRead, (std::vector<int>{1, 2, 3, 4}));
  }
  EXPECT_EQ(one.origin.kind, PlanOrigin::Kind::Seed);
  EXPECT_FALSE(one.severalTapes());
  EXPECT_EQ(ofSet.origin.kind, PlanOrigin::Kind::Exact) << "album order is split exactly";
  ASSERT_TRUE(ofSet.severalTapes());
  EXPECT_TRUE(ofSet.set->keepOrder);
}

TEST(RecordedPlan, APackedSetWhoseSearchRanOutIsTheBestFound) {
  SeveralTapes set;
  set.sides = {{}, {}};
  set.exhaustive = false;
  EXPECT_EQ(recordTapeSet({}, {}, set, 0, false, 0, nullptr).origin.kind, PlanOrigin::Kind::BestFound);
  set.exhaustive = true;
  EXPECT_EQ(recordTapeSet({}, {}, set, 0, false, 0, nullptr).origin.kind, PlanOrigin::Kind::Exact);
  set.provenFewest = false;
  EXPECT_EQ(recordTapeSet({}, {}, set, 0, false, 0, nullptr).origin.kind, PlanOrigin::Kind::BestFound);
}

}  // namespace
