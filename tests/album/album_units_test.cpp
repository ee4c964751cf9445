// --albums-whole: albums as units, an album longer than a side cut into the
// fewest pieces in its own order, and the fewest tapes with every album whole
// against brute force over the albums' sides, packed and in album order.
#include "album/album_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "album/ordered_tapes.h"
#include "album/packed_tapes.h"

namespace {

// Sets only the limits the tests depend on. The lower bound is 0, so a short side is not ruled out
// by it, and the tape's own length equals the upper limit, so both ends of the range describe the
// same side.
SideLimits limitsOf(int64_t upper, int32_t leadIn, int32_t gap) {
  SideLimits limits;
  limits.lower = 0;
  limits.upper = upper;
  limits.tape.sideSeconds = static_cast<int32_t>(upper);
  limits.tape.leadInSeconds = leadIn;
  limits.tape.gapSeconds = gap;
  return limits;
}

// A unit's seconds count its tracks and the gaps between them, not the lead-in. In the second row
// 300 + 5 + 200 = 505 fits a side of 600 after a lead-in of 10. A third track would make it 760,
// so 250 opens the next piece, 250 + 5 + 100 = 355.
TEST(AlbumUnits, AlbumsAsUnitsAndTheCutOfOneLongerThanASide) {
  struct Row {
    const char* name;
    std::vector<int32_t> seconds;
    std::vector<int> albums;
    SideLimits limits;
    std::vector<int32_t> unitSeconds;
    std::vector<std::vector<int>> unitTracks;
    // How many albums were cut, not how many pieces came of it: the row with three pieces still
    // expects 1.
    size_t cut;
  };
  // In the first row 100 + 3 + 200 = 303 and 50 + 3 + 60 = 113. In the last row both tracks carry
  // album number 0 and still form one unit, 100 + 2 + 100 = 202.
  const Row rows[] = {
      {"albums weigh their music and inner gaps", {100, 200, 50, 60}, {1, 1, 2, 2}, limitsOf(600, 5, 3),
       {303, 113}, {{0, 1}, {2, 3}}, 0},
      {"an album longer than a side: the fewest pieces in order", {300, 200, 250, 100}, {1, 1, 1, 1},
       limitsOf(600, 10, 5), {505, 355}, {{0, 1}, {2, 3}}, 1},
      {"a track longer than a side is a piece of its own", {100, 900, 100}, {3, 3, 3}, limitsOf(600, 0, 0),
       {100, 900, 100}, {{0}, {1}, {2}}, 1},
      {"a list without marks is one album", {100, 100}, {0, 0}, limitsOf(600, 0, 2), {202}, {{0, 1}}, 0},
  };
  for (const Row& row : rows) {
    const AlbumUnits units = albumUnits(row.seconds, row.albums, row.limits);
    EXPECT_EQ(units.seconds, row.unitSeconds) << row.name;
    EXPECT_EQ(units.tracks, row.unitTracks) << row.name;
    EXPECT_EQ(units.cut.size(), row.cut) << row.name;
  }
}

// An album stays one unit while its tracks' pins can be merged into one pin. Where they can't,
// because they name both sides or more than one opener, each of its tracks becomes a unit with its
// own pin, the unpinned ones too.
TEST(AlbumUnits, PinsJoinedAndAlbumsPinnedBothWaysPlacedByTrack) {
  struct Row {
    const char* name;
    std::vector<int> albums;
    std::vector<TrackPin> pins;
    std::vector<std::vector<int>> unitTracks;
    std::string unitPins;  // per unit: its side or '-', then f and l
  };
  // The fields stand in the order side, first, last, skip. A side of 0 means that no side is
  // pinned.
  const TrackPin none{}, a{'A', false, false, false}, b{'B', false, false, false}, first{0, true, false, false},
      bLast{'B', false, true, false};
  // Writes the pins as one string so that a failed check shows them readably. Each unit ends in a
  // space, which the expected strings must have too: a closer on side B followed by an opener on
  // either side gives "Bl -f ".
  const auto text = [](const std::vector<TrackPin>& pins) {
    std::string t;
    for (const TrackPin& pin : pins) {
      t += pin.side != 0 ? pin.side : '-';
      if (pin.first) t += 'f';
      if (pin.last) t += 'l';
      t += ' ';
    }
    return t;
  };
  const Row rows[] = {
      {"an album takes its track's side and role", {1, 1, 2, 2}, {none, bLast, first, none}, {{0, 1}, {2, 3}},
       "Bl -f "},
      {"pinned to both sides: track by track", {1, 1, 1, 2}, {a, none, b, none}, {{0}, {1}, {2}, {3}},
       "A - B - "},
      {"two openers: track by track", {1, 1, 2}, {first, first, a}, {{0}, {1}, {2}}, "-f -f A "},
  };
  for (const Row& row : rows) {
    // Tracks of 100 seconds, with no lead-in or gap, keep even the album of three at 300 of 600.
    // So a split seen here comes from the pins and not from the length.
    const std::vector<int32_t> seconds(row.albums.size(), 100);
    const AlbumUnits units = albumUnits(seconds, row.albums, limitsOf(600, 0, 0), row.pins);
    EXPECT_EQ(units.tracks, row.unitTracks) << row.name;
    EXPECT_EQ(text(units.pins), row.unitPins) << row.name;
  }
}

// The fewest tapes any plan with every album whole on one side needs:
// every assignment of the albums to 2T sides, T counting up.
int fewestTapesByBruteForce(const std::vector<int64_t>& albumWeights, const SideLimits& limits) {
  const int64_t offset = limits.tape.sideOffset();
  // There is no upper bound on the tapes: the loop ends only if each album fits a side by itself.
  // The caller makes sure of that by asserting that no album was cut before it calls this.
  for (int tapes = 1;; ++tapes) {
    const size_t sides = static_cast<size_t>(2 * tapes);
    size_t combinations = 1;
    for (size_t i = 0; i < albumWeights.size(); ++i) combinations *= sides;
    for (size_t code = 0; code < combinations; ++code) {
      std::vector<int64_t> steps(sides, 0);
      // The code is read as a number in base `sides`, one digit an album. With 4 sides, code 6
      // puts the first album on side 6 % 4 = 2 and the second on side 6 / 4 = 1.
      size_t rest = code;
      for (const int64_t weight : albumWeights) {
        steps[rest % sides] += weight + limits.tape.gapSeconds;
        rest /= sides;
      }
      // A side with nothing on it takes no tape, so it passes without the offset being added.
      if (std::all_of(steps.begin(), steps.end(), [&](int64_t s) { return s == 0 || offset + s <= limits.upper; })) {
        return tapes;
      }
    }
  }
}

// Which album each track is on, and every album on one side.
void expectAlbumsWhole(const SeveralTapes& set, const std::vector<int>& albums, int round) {
  // A track found on no side keeps -1. An album missing as a whole would then look undivided,
  // which is why the unrecorded list must also be empty.
  std::vector<int> sideOf(albums.size(), -1);
  for (size_t s = 0; s < set.sides.size(); ++s) {
    for (const int t : set.sides[s].tracks) sideOf[static_cast<size_t>(t)] = static_cast<int>(s);
  }
  // Comparing neighbours is enough because an album's tracks stand next to each other in the list.
  for (size_t t = 1; t < albums.size(); ++t) {
    if (albums[t] == albums[t - 1]) {
      EXPECT_EQ(sideOf[t], sideOf[t - 1]) << "round " << round << " track " << t;
    }
  }
  EXPECT_TRUE(set.unrecorded.empty()) << "round " << round;
}

TEST(AlbumUnits, FewestTapesWithEveryAlbumWholeAgainstBruteForce) {
  std::mt19937 random(2);
  for (int round = 0; round < 60; ++round) {
    // The longest album possible is three tracks of 359 with two gaps of 3, 1083 in all, or 1088
    // with a lead-in of 5. That is below 1200, so the brute force ends, and with six albums at
    // most it needs no more than three tapes.
    const SideLimits limits = limitsOf(1200, static_cast<int32_t>(random() % 6), static_cast<int32_t>(random() % 4));
    std::vector<int32_t> seconds;
    std::vector<int> albums;
    const int albumCount = 1 + static_cast<int>(random() % 6);
    std::vector<int64_t> weights;
    for (int a = 0; a < albumCount; ++a) {
      const int tracks = 1 + static_cast<int>(random() % 3);
      int64_t weight = 0;
      for (int t = 0; t < tracks; ++t) {
        const auto s = static_cast<int32_t>(60 + random() % 300);
        seconds.push_back(s);
        albums.push_back(a);
        // The weight is worked out apart from albumUnits, with a gap before each track but the
        // album's first, so the brute force doesn't rest on the code under test.
        weight += s + (t > 0 ? limits.tape.gapSeconds : 0);
      }
      weights.push_back(weight);
    }
    const AlbumUnits units = albumUnits(seconds, albums, limits);
    ASSERT_TRUE(units.cut.empty()) << "round " << round << ": albums here fit a side";
    // The planner treats each unit as if it were a track. tracksOfUnits then turns its sides back
    // into sides of real tracks, which the checks below index by.
    const SeveralTapes packed =
        tracksOfUnits(planTapesPacked(units.seconds, limits, {}), units, seconds, limits);
    EXPECT_EQ(packed.tapeCount(), fewestTapesByBruteForce(weights, limits)) << "round " << round;
    expectAlbumsWhole(packed, albums, round);
    for (const SetSide& side : packed.sides) EXPECT_LE(side.tape, limits.upper) << "round " << round;

    // In album order: the fewest sides with splits between albums only, greedily.
    int sides = 0;
    // A negative value means that no side is open yet, so the first album opens one and pays the
    // lead-in instead of a gap.
    int64_t used = -1;
    for (const int64_t weight : weights) {
      if (used >= 0 && used + limits.tape.gapSeconds + weight <= limits.upper) {
        used += limits.tape.gapSeconds + weight;
      } else {
        ++sides;
        used = limits.tape.leadInSeconds + weight;
      }
    }
    const SeveralTapes ordered =
        tracksOfUnits(planTapesInOrder(units.seconds, limits, {}), units, seconds, limits);
    // Two sides make a tape and an odd last side still needs one: 3 sides give (3 + 1) / 2 = 2
    // tapes.
    EXPECT_EQ(ordered.tapeCount(), (sides + 1) / 2) << "round " << round;
    expectAlbumsWhole(ordered, albums, round);
  }
}

// With pins: every assignment of the albums (an album pinned both ways, or
// with two openers or closers, track by track) to 2T sides that keeps the pins.
int fewestTapesKeepingPins(const std::vector<int32_t>& seconds, const std::vector<int>& albums,
                           const std::vector<TrackPin>& pins, const SideLimits& limits) {
  // The groups that move as one.
  std::vector<std::vector<int>> groups;
  // Takes one run of equal album numbers at a time, and `end` stops one past its last track.
  for (size_t first = 0; first < seconds.size();) {
    size_t end = first + 1;
    while (end < seconds.size() && albums[end] == albums[first]) ++end;
    bool onA = false, onB = false;
    int openers = 0, closers = 0;
    for (size_t t = first; t < end; ++t) {
      onA = onA || pins[t].side == 'A';
      onB = onB || pins[t].side == 'B';
      openers += pins[t].first ? 1 : 0;
      closers += pins[t].last ? 1 : 0;
    }
    // These pins can't all hold on one side, so the album's tracks are free to go to different
    // sides, each as a group of its own.
    if ((onA && onB) || openers > 1 || closers > 1) {
      for (size_t t = first; t < end; ++t) groups.push_back({static_cast<int>(t)});
    } else {
      groups.emplace_back();
      for (size_t t = first; t < end; ++t) groups.back().push_back(static_cast<int>(t));
    }
    first = end;
  }
  for (int tapes = 1;; ++tapes) {
    const size_t sides = static_cast<size_t>(2 * tapes);
    size_t combinations = 1;
    for (size_t i = 0; i < groups.size(); ++i) combinations *= sides;
    for (size_t code = 0; code < combinations; ++code) {
      std::vector<int64_t> music(sides, 0);
      std::vector<int> count(sides, 0), openers(sides, 0), closers(sides, 0);
      bool keeps = true;
      size_t rest = code;
      for (const std::vector<int>& group : groups) {
        const size_t side = rest % sides;
        rest /= sides;
        for (const int t : group) {
          const TrackPin& pin = pins[static_cast<size_t>(t)];
          // Even sides are A and odd sides are B, so side 3 is side B of the second tape. A track
          // without a side pin may go on either.
          keeps = keeps && (pin.side == 0 || (pin.side == 'A') == (side % 2 == 0));
          openers[side] += pin.first ? 1 : 0;
          closers[side] += pin.last ? 1 : 0;
          music[side] += seconds[static_cast<size_t>(t)];
          ++count[side];
        }
      }
      // The loop must stop at the first side that breaks a rule, since `keeps` is assigned anew
      // for each side and a later good side would hide the failure.
      for (size_t side = 0; side < sides && keeps; ++side) {
        keeps = openers[side] <= 1 && closers[side] <= 1 && limits.tapeTime(music[side], count[side]) <= limits.upper;
      }
      if (keeps) return tapes;
    }
  }
}

TEST(AlbumUnits, FewestTapesWithEveryAlbumWholeAndEveryPinKeptAgainstBruteForce) {
  std::mt19937 random(3);
  for (int round = 0; round < 80; ++round) {
    const SideLimits limits = limitsOf(1200, static_cast<int32_t>(random() % 6), static_cast<int32_t>(random() % 4));
    std::vector<int32_t> seconds;
    std::vector<int> albums;
    std::vector<TrackPin> pins;
    const int albumCount = 1 + static_cast<int>(random() % 5);
    std::string name = "round " + std::to_string(round) + ":";
    for (int a = 0; a < albumCount; ++a) {
      const int tracks = 1 + static_cast<int>(random() % 3);
      for (int t = 0; t < tracks; ++t) {
        seconds.push_back(static_cast<int32_t>(60 + random() % 300));
        albums.push_back(a);
        TrackPin pin;
        // Half of the draws leave the track unpinned. No skip is drawn, so the plan has no reason
        // to leave a track out and the unrecorded list must be empty.
        switch (random() % 8) {
          case 0: pin.side = 'A'; break;
          case 1: pin.side = 'B'; break;
          case 2: pin.first = true; break;
          case 3: pin = {'B', false, true, false}; break;
          default: break;
        }
        pins.push_back(pin);
        name += " " + std::to_string(a) + ":" + std::to_string(seconds.back()) +
                (pin.side != 0 ? std::string(1, pin.side) : "") + (pin.first ? "f" : "") + (pin.last ? "l" : "");
      }
    }
    const AlbumUnits units = albumUnits(seconds, albums, limits, pins);
    const SeveralTapes packed =
        tracksOfUnits(planTapesPacked(units.seconds, limits, {0, units.pins}), units, seconds, limits);
    // Only the packed plan is held to the fewest tapes, as the brute force ignores the list's
    // order. The plan in album order may need more and is checked below for its pins and lengths
    // alone.
    ASSERT_EQ(packed.tapeCount(), fewestTapesKeepingPins(seconds, albums, pins, limits)) << name;
    ASSERT_TRUE(packed.unrecorded.empty()) << name;
    for (const SeveralTapes& set :
         {packed, tracksOfUnits(planTapesInOrder(units.seconds, limits, {0, units.pins}), units, seconds, limits)}) {
      for (size_t s = 0; s < set.sides.size(); ++s) {
        int openers = 0, closers = 0;
        for (const int t : set.sides[s].tracks) {
          const TrackPin& pin = pins[static_cast<size_t>(t)];
          if (pin.side != 0) {
            ASSERT_EQ(pin.side == 'A', s % 2 == 0) << name << " track " << t + 1;
          }
          openers += pin.first ? 1 : 0;
          closers += pin.last ? 1 : 0;
        }
        ASSERT_LE(openers, 1) << name;
        ASSERT_LE(closers, 1) << name;
        ASSERT_LE(set.sides[s].tape, limits.upper) << name;
      }
    }
  }
}

}  // namespace

namespace {

// A packed plan may put a cut album's second piece before its first: the two
// change places where both sides still hold them.
TEST(AlbumUnits, CutPiecesPutInTheirOwnOrder) {
  // Without lead-in and gaps a side's tape time is the plain sum of its units, so the rows can be
  // added up by hand.
  const SideLimits limits = limitsOf(600, 0, 0);
  // One album of 400, 300 and 100 (800, past a side of 600): the pieces 400 | 300 + 100; another of 150.
  const AlbumUnits units = albumUnits(std::vector<int32_t>{400, 300, 100, 150}, std::vector<int>{1, 1, 1, 2}, limits);
  ASSERT_EQ(units.cut.size(), 1u);
  ASSERT_EQ(units.seconds, (std::vector<int32_t>{400, 400, 150}));
  struct Row {
    const char* name;
    // The numbers in these sides are units, not tracks: {0, 2} is the album's first piece of 400
    // with the other album of 150, 550 in all.
    std::vector<SetSide> sides;
    std::vector<std::vector<int>> after;
    size_t outOfOrder;
  };
  // Both pieces weigh 400, so exchanging them leaves the sides at 400 and 550. The other album,
  // unit 2, stays where it was.
  const Row rows[] = {
      {"exchanged", {{{1}, 400, 400}, {{0, 2}, 550, 550}}, {{0}, {1, 2}}, 0},
      {"already in order", {{{0}, 400, 400}, {{1, 2}, 550, 550}}, {{0}, {1, 2}}, 0},
      {"on one side of another tape in order", {{{0}, 400, 400}, {{2}, 150, 150}, {{1}, 400, 400}, {{}, 0, 0}},
       {{0}, {2}, {1}, {}}, 0},
  };
  for (const Row& row : rows) {
    // orderCutPieces changes the set in place and returns the albums it had to leave out of order,
    // so each row works on its own copy.
    SeveralTapes set;
    set.sides = row.sides;
    EXPECT_EQ(orderCutPieces(set, units, limits).size(), row.outOfOrder) << row.name;
    std::vector<std::vector<int>> after;
    for (const SetSide& side : set.sides) after.push_back(side.tracks);
    EXPECT_EQ(after, row.after) << row.name;
  }
  // Pieces of unequal weight that no side can exchange stay, and are said.
  const AlbumUnits uneven = albumUnits(std::vector<int32_t>{500, 200, 350}, std::vector<int>{1, 1, 2}, limits);
  ASSERT_EQ(uneven.seconds, (std::vector<int32_t>{500, 200, 350}));
  SeveralTapes set;
  // The second piece stands before the first here. Exchanging them would put 500 + 350 = 850 on
  // the first side, past 600, so the sides must stay as they are and one entry is returned.
  set.sides = {{{1, 2}, 550, 550}, {{0}, 500, 500}};
  EXPECT_EQ(orderCutPieces(set, uneven, limits).size(), 1u);
  EXPECT_EQ(set.sides[0].tracks, (std::vector<int>{1, 2}));
}

}  // namespace
