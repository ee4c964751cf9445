// The runs of --keep-order and --tapes with pins, from a data file made here:
// the list's directive lines and the command line's pins merged, a skipped
// track unrecorded, every pin kept on the recorded plan (a side A pin on an
// A side, the opener first, the closer last, the rest in the list's order),
// and nothing better that keeps them, against every split or assignment.
#include "album/album_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tape/side_limits.h"
#include "tape/tape_choice.h"

namespace {

struct Trial {
  std::vector<int32_t> seconds;
  std::vector<TrackPin> pins;  // as meant, one per track
  std::string list;            // the data file: some pins as directive lines
  std::vector<PinRequest> requests;  // the others from the command line
  std::string name;
};

// Random pins as a tape maker writes them: at most one opener and one
// closer, a side pin or a skip, half of them in the list, half typed.
Trial randomTrial(std::mt19937& random, int most) {
  Trial trial;
  const int n = 1 + static_cast<int>(random() % static_cast<unsigned>(most));
  bool opener = false, closer = false;
  for (int t = 0; t < n; ++t) {
    const auto s = static_cast<int32_t>(60 + random() % 340);
    TrackPin pin;
    switch (random() % 9) {
      case 0: pin.side = 'A'; break;
      case 1: pin.side = 'B'; break;
      case 2: pin.skip = true; break;
      case 3: pin.first = !opener; opener = true; break;
      case 4: pin = {'B', false, !closer, false}; closer = true; break;
      default: break;
    }
    trial.seconds.push_back(s);
    trial.pins.push_back(pin);
    trial.name += " " + std::to_string(s) + (pin.side != 0 ? std::string(1, pin.side) : "") + (pin.first ? "f" : "") +
                  (pin.last ? "l" : "") + (pin.skip ? "s" : "");
    const std::string number = std::to_string(t + 1);
    if (pin.any() && random() % 2 == 0) {
      if (pin.side != 0) trial.requests.push_back({t + 1, {pin.side, false, false, false}, "--pin=" + number});
      if (pin.first) trial.requests.push_back({t + 1, {0, true, false, false}, "--first=" + number});
      if (pin.last) trial.requests.push_back({t + 1, {0, false, true, false}, "--last=" + number});
      if (pin.skip) trial.requests.push_back({t + 1, {0, false, false, true}, "--skip=" + number});
    } else {
      for (const std::string& line : pin_lines::linesFor(pin)) trial.list += line + "\n";
    }
    trial.list += "\"T" + number + "\",\"X\"," + std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") +
                  std::to_string(s % 60) + ",1\n";
  }
  return trial;
}

AlbumRun runOn(const Trial& trial, AlbumRequest request, const test::TempDir& dir) {
  dir.write("LIST.TXT", trial.list);
  const test::WorkingDirectory inside(dir.path());
  request.dataFile = DataFileArgument{"LIST.TXT", "LIST.TXT", "LIST.TXT"};
  request.pins = trial.requests;
  test::Capture out;
  return runAlbum(request, out.console);
}

// The pins kept on a recorded side of letter `side` ('A' or 'B'): its tracks'
// side pins, the opener first, the closer last, the rest in the list's order.
void expectSideKeepsPins(const RecordedSide& recorded, char side, const Trial& trial, const std::string& name) {
  std::vector<int> middle;
  const auto& tracks = recorded.tracks;
  for (size_t i = 0; i < tracks.size(); ++i) {
    const TrackPin& pin = trial.pins[static_cast<size_t>(tracks[i].number - 1)];
    EXPECT_FALSE(pin.skip) << name << ": track " << tracks[i].number << " is skipped";
    if (pin.side != 0) {
      EXPECT_EQ(pin.side, side) << name << ": track " << tracks[i].number;
    }
    if (pin.first) {
      EXPECT_EQ(i, 0u) << name << ": opener " << tracks[i].number;
    } else if (pin.last) {
      EXPECT_EQ(i, tracks.size() - 1) << name << ": closer " << tracks[i].number;
    } else {
      middle.push_back(tracks[i].number);
    }
  }
  EXPECT_TRUE(std::is_sorted(middle.begin(), middle.end())) << name;
}

void expectUnrecordedKeepPins(const RecordedPlan& plan, const Trial& trial, const std::string& name) {
  std::vector<int> unrecorded;
  for (const RecordedTrack& track : plan.unrecorded) {
    const TrackPin& pin = trial.pins[static_cast<size_t>(track.number - 1)];
    EXPECT_FALSE(pin.side != 0 || pin.first || pin.last) << name << ": pinned track " << track.number << " unrecorded";
    unrecorded.push_back(track.number);
  }
  for (size_t t = 0; t < trial.pins.size(); ++t) {
    if (trial.pins[t].skip) {
      EXPECT_NE(std::find(unrecorded.begin(), unrecorded.end(), static_cast<int>(t) + 1), unrecorded.end()) << name;
    }
  }
}

// --- One tape in album order ---

struct SplitMerit {
  bool fits = false;
  int64_t music = 0, difference = 0;
};

// Every split of the tracks not skipped, in their order, that keeps the pins:
// the most music, then the closest sides.
SplitMerit bestSplitByHand(const Trial& trial, const SideLimits& limits) {
  std::vector<int> kept;
  for (size_t t = 0; t < trial.pins.size(); ++t) {
    if (!trial.pins[t].skip) kept.push_back(static_cast<int>(t));
  }
  const int n = static_cast<int>(kept.size());
  SplitMerit best;
  for (int k = 0; k <= n; ++k) {
    for (int m = k; m <= n; ++m) {
      bool keeps = true;
      int openers[2] = {}, closers[2] = {};
      int64_t music[2] = {};
      int count[2] = {};
      for (int i = 0; i < n; ++i) {
        const TrackPin& pin = trial.pins[static_cast<size_t>(kept[static_cast<size_t>(i)])];
        const int side = i < k ? 0 : i < m ? 1 : 2;
        keeps = keeps && !(pin.side == 'A' && side != 0) && !(pin.side == 'B' && side != 1) &&
                !((pin.first || pin.last) && side == 2);
        if (side == 2) continue;
        openers[side] += pin.first ? 1 : 0;
        closers[side] += pin.last ? 1 : 0;
        music[side] += trial.seconds[static_cast<size_t>(kept[static_cast<size_t>(i)])];
        ++count[side];
      }
      keeps = keeps && openers[0] <= 1 && openers[1] <= 1 && closers[0] <= 1 && closers[1] <= 1;
      if (!keeps) continue;
      const int64_t a = limits.tapeTime(music[0], count[0]), b = limits.tapeTime(music[1], count[1]);
      if (!((limits.fits(a) && limits.fits(b)) || (m == n && a <= limits.upper && b <= limits.upper))) continue;
      const int64_t total = music[0] + music[1], difference = std::llabs(a - b);
      if (!best.fits || total > best.music || (total == best.music && difference < best.difference)) {
        best = {true, total, difference};
      }
    }
  }
  return best;
}

TEST(AlbumRun, KeepOrderKeepsEveryPinAgainstEverySplit) {
  std::mt19937 random(77);
  test::TempDir dir;
  int planned = 0;
  for (int round = 0; round < 400; ++round) {
    const Trial trial = randomTrial(random, 7);
    AlbumRequest request;
    request.keepOrder = true;
    request.plan.toleranceSeconds = static_cast<int32_t>(random() % 200);
    const std::string name = "round " + std::to_string(round) + ":" + trial.name + " tolerance " +
                             std::to_string(request.plan.toleranceSeconds);
    const AlbumRun run = runOn(trial, request, dir);
    // The target is half the music of the tracks not skipped.
    int64_t total = 0;
    for (size_t t = 0; t < trial.seconds.size(); ++t) total += trial.pins[t].skip ? 0 : trial.seconds[t];
    const SplitMerit best = bestSplitByHand(trial, sideLimitsOf(request.plan, static_cast<int32_t>(total / 2)));
    if (!best.fits) {
      // No split keeps the pins: refused before planning, or a failed plan.
      EXPECT_TRUE(run.end == AlbumEnd::PinsContradict || run.end == AlbumEnd::Failed) << name;
      continue;
    }
    ASSERT_EQ(run.end, AlbumEnd::Planned) << name;
    ++planned;
    ASSERT_EQ(run.recorded.tapes.size(), 1u) << name;
    const RecordedTape& tape = run.recorded.tapes.front();
    EXPECT_EQ(tape.sideA.music + tape.sideB.music, best.music) << name;
    EXPECT_EQ(std::llabs(tape.sideA.tapeTime - tape.sideB.tapeTime), best.difference) << name;
    expectSideKeepsPins(tape.sideA, 'A', trial, name);
    expectSideKeepsPins(tape.sideB, 'B', trial, name);
    expectUnrecordedKeepPins(run.recorded, trial, name);
  }
  EXPECT_GT(planned, 150);
}

// --- Several tapes ---

struct SetMerit {
  int tapes = 0;
  int64_t shortest = -1, longest = 0;
};

// Every assignment of the tracks not skipped to 2T sides that keeps the pins
// (side s of letter s % 2, one opener and one closer a side), T counting up:
// the fewest tapes, then the longest shortest side, then the shortest longest.
SetMerit bestSetByHand(const Trial& trial, const SideLimits& limits) {
  std::vector<int> kept;
  for (size_t t = 0; t < trial.pins.size(); ++t) {
    if (!trial.pins[t].skip) kept.push_back(static_cast<int>(t));
  }
  for (int tapes = 1;; ++tapes) {
    const size_t sides = static_cast<size_t>(2 * tapes);
    SetMerit best{tapes};
    size_t combinations = 1;
    for (size_t i = 0; i < kept.size(); ++i) combinations *= sides;
    for (size_t code = 0; code < combinations; ++code) {
      std::vector<int64_t> music(sides, 0);
      std::vector<int> count(sides, 0), openers(sides, 0), closers(sides, 0);
      bool keeps = true;
      size_t rest = code;
      for (const int t : kept) {
        const size_t side = rest % sides;
        rest /= sides;
        const TrackPin& pin = trial.pins[static_cast<size_t>(t)];
        keeps = keeps && (pin.side == 0 || (pin.side == 'A') == (side % 2 == 0));
        openers[side] += pin.first ? 1 : 0;
        closers[side] += pin.last ? 1 : 0;
        music[side] += trial.seconds[static_cast<size_t>(t)];
        ++count[side];
      }
      int64_t shortest = INT64_MAX, longest = 0;
      for (size_t side = 0; side < sides && keeps; ++side) {
        const int64_t tape = limits.tapeTime(music[side], count[side]);
        keeps = openers[side] <= 1 && closers[side] <= 1 && tape <= limits.upper;
        shortest = std::min(shortest, tape);
        longest = std::max(longest, tape);
      }
      if (keeps && (shortest > best.shortest || (shortest == best.shortest && longest < best.longest))) {
        best.shortest = shortest;
        best.longest = longest;
      }
    }
    if (best.shortest >= 0) return best;
  }
}

TEST(AlbumRun, TapesKeepEveryPinAgainstEveryAssignment) {
  std::mt19937 random(78);
  test::TempDir dir;
  for (int round = 0; round < 120; ++round) {
    const Trial trial = randomTrial(random, 6);
    AlbumRequest request;
    request.tapes = 0;
    request.plan.targetSeconds = 420;
    request.plan.toleranceSeconds = 60;
    const std::string name = "round " + std::to_string(round) + ":" + trial.name;
    const AlbumRun run = runOn(trial, request, dir);
    ASSERT_EQ(run.end, AlbumEnd::Planned) << name;
    const SetMerit best = bestSetByHand(trial, sideLimitsOf(request.plan, 420));
    ASSERT_EQ(static_cast<int>(run.recorded.tapes.size()), best.tapes) << name;
    int64_t shortest = INT64_MAX, longest = 0;
    for (const RecordedTape& tape : run.recorded.tapes) {
      for (const RecordedSide* side : {&tape.sideA, &tape.sideB}) {
        shortest = std::min(shortest, side->tapeTime);
        longest = std::max(longest, side->tapeTime);
      }
      expectSideKeepsPins(tape.sideA, 'A', trial, name);
      expectSideKeepsPins(tape.sideB, 'B', trial, name);
    }
    EXPECT_EQ(shortest, best.shortest) << name;
    EXPECT_EQ(longest, best.longest) << name;
    expectUnrecordedKeepPins(run.recorded, trial, name);
  }
}

// --- --a-longer over several tapes ---

// Albums of random tracks, each after a ';@album' line; some longer than a side.
Trial randomAlbums(std::mt19937& random, std::vector<int>& albumOf) {
  Trial trial;
  const int albums = 1 + static_cast<int>(random() % 5);
  int number = 0;
  for (int a = 0; a < albums; ++a) {
    trial.list += ";@album A" + std::to_string(a + 1) + "\n";
    const int tracks = 1 + static_cast<int>(random() % 3);
    trial.name += " |";
    for (int t = 0; t < tracks; ++t) {
      const auto s = static_cast<int32_t>(40 + random() % 300);
      ++number;
      trial.seconds.push_back(s);
      trial.pins.push_back({});
      albumOf.push_back(a);
      trial.name += " " + std::to_string(s);
      trial.list += "\"T" + std::to_string(number) + "\",\"X\"," + std::to_string(s / 60) + ":" +
                    (s % 60 < 10 ? "0" : "") + std::to_string(s % 60) + ",1\n";
    }
  }
  return trial;
}

std::vector<int64_t> sortedSides(const RecordedPlan& plan) {
  std::vector<int64_t> sides;
  for (const RecordedTape& tape : plan.tapes) {
    sides.push_back(tape.sideA.tapeTime);
    sides.push_back(tape.sideB.tapeTime);
  }
  std::sort(sides.begin(), sides.end());
  return sides;
}

// Every tape keeps side A at least side B, with the plan as good as without
// the rule (the same tapes, the same sides' lengths), unless a cut album
// stands on both its sides; in album order, against every cut that keeps it.
TEST(AlbumRun, ALongerKeptOverSeveralTapesWithAlbumsWhole) {
  std::mt19937 random(79);
  test::TempDir dir;
  int swapped = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<int> albumOf;
    const Trial trial = randomAlbums(random, albumOf);
    AlbumRequest request;
    request.tapes = 0;
    request.albumsWhole = true;
    request.keepOrder = round % 2 == 1;
    request.plan.targetSeconds = 420;
    request.plan.toleranceSeconds = 60;
    const std::string name = "round " + std::to_string(round) + (request.keepOrder ? " in order:" : ":") + trial.name;
    const AlbumRun without = runOn(trial, request, dir);
    request.plan.aLonger = true;
    const AlbumRun run = runOn(trial, request, dir);
    ASSERT_EQ(run.end, without.end) << name;
    ASSERT_EQ(run.recorded.tapes.size(), without.recorded.tapes.size()) << name;
    const auto albumsOn = [&albumOf](const RecordedSide& side) {
      std::vector<int> albums;
      for (const RecordedTrack& track : side.tracks) albums.push_back(albumOf[static_cast<size_t>(track.number - 1)]);
      return albums;
    };
    bool allKept = true;
    for (const RecordedTape& tape : run.recorded.tapes) {
      if (tape.sideA.tapeTime >= tape.sideB.tapeTime) continue;
      allKept = false;
      if (request.keepOrder) continue;  // checked against every cut below
      const std::vector<int> a = albumsOn(tape.sideA), b = albumsOn(tape.sideB);
      EXPECT_TRUE(std::any_of(a.begin(), a.end(), [&b](int album) {
        return std::find(b.begin(), b.end(), album) != b.end();
      })) << name << ": side B the longer with no album on both sides";
    }
    if (!request.keepOrder) {
      EXPECT_EQ(sortedSides(run.recorded), sortedSides(without.recorded)) << name;
      if (sortedSides(run.recorded) != sortedSides(without.recorded)) continue;
      for (size_t t = 0; t < run.recorded.tapes.size(); ++t) {
        swapped += run.recorded.tapes[t].sideA.tapeTime != without.recorded.tapes[t].sideA.tapeTime ? 1 : 0;
      }
      continue;
    }
    // In album order: every cut of the albums (whole, none longer than a
    // side here or cut as the units cut it) into the same tapes that keeps
    // the rule; the best by the shortest side, then the longest.
    const SideLimits limits = sideLimitsOf(request.plan, 420);
    std::vector<int32_t> units;
    std::vector<int> unitTracks;
    for (size_t t = 0; t < trial.seconds.size(); ++t) {
      if (t == 0 || albumOf[t] != albumOf[t - 1]) {
        units.push_back(0);
        unitTracks.push_back(0);
      }
      units.back() += trial.seconds[t];
      ++unitTracks.back();
    }
    const size_t sides = 2 * run.recorded.tapes.size();
    int64_t bestShortest = -1, bestLongest = 0;
    // Each unit's side, in order: a non-decreasing side per unit.
    std::vector<size_t> sideOf(units.size(), 0);
    const std::function<void(size_t)> place = [&](size_t u) {
      if (u == units.size()) {
        std::vector<int64_t> music(sides, 0);
        std::vector<int> count(sides, 0);
        for (size_t i = 0; i < units.size(); ++i) {
          music[sideOf[i]] += units[i];
          count[sideOf[i]] += unitTracks[i];
        }
        int64_t shortest = INT64_MAX, longest = 0;
        for (size_t s = 0; s < sides; ++s) {
          const int64_t tape = limits.tapeTime(music[s], count[s]);
          if (tape > limits.upper) return;
          if (s % 2 == 1 && tape > limits.tapeTime(music[s - 1], count[s - 1])) return;
          shortest = std::min(shortest, tape);
          longest = std::max(longest, tape);
        }
        if (shortest > bestShortest || (shortest == bestShortest && longest < bestLongest)) {
          bestShortest = shortest;
          bestLongest = longest;
        }
        return;
      }
      for (size_t s = u == 0 ? 0 : sideOf[u - 1]; s < sides; ++s) {
        sideOf[u] = s;
        place(u + 1);
      }
    };
    const bool anyCut = std::any_of(units.begin(), units.end(), [&](int32_t u) { return u > limits.upper; });
    if (anyCut) continue;  // a cut album's pieces: the planner's own tests
    place(0);
    EXPECT_EQ(allKept, bestShortest >= 0) << name;
    if (bestShortest < 0) continue;
    const std::vector<int64_t> got = sortedSides(run.recorded);
    EXPECT_EQ(got.front(), bestShortest) << name;
    EXPECT_EQ(got.back(), bestLongest) << name;
  }
  EXPECT_GT(swapped, 20);
}

// --- The note of no split at any tolerance ---

// A list of these seconds, the tracks named in `pinnedB` pinned to side B.
Trial listOf(const std::vector<int32_t>& seconds, std::vector<int> pinnedB = {}) {
  Trial trial;
  for (size_t t = 0; t < seconds.size(); ++t) {
    const int32_t s = seconds[t];
    TrackPin pin;
    if (std::find(pinnedB.begin(), pinnedB.end(), static_cast<int>(t) + 1) != pinnedB.end()) pin.side = 'B';
    for (const std::string& line : pin_lines::linesFor(pin)) trial.list += line + "\n";
    trial.seconds.push_back(s);
    trial.pins.push_back(pin);
    trial.list += "\"T" + std::to_string(t + 1) + "\",\"X\"," + std::to_string(s / 60) + ":" +
                  (s % 60 < 10 ? "0" : "") + std::to_string(s % 60) + ",1\n";
  }
  return trial;
}

TEST(AlbumRun, NoSplitAtAnyToleranceNamesItsCause) {
  const RunOptions onC10 = onTape(RunOptions{}, 10);
  const auto c = static_cast<int32_t>(onC10.tape.capacity());
  struct Row {
    const char* name;
    Trial trial;
    bool aLonger;
    int16_t forcedA, forcedB;  // with -S when either is above 0
    const char* cause;
  };
  const Row rows[] = {
      // Track 2 on side B: side B is the longer on every split that keeps it.
      {"the pins and --a-longer", listOf({100, c - 100}, {2}), true, 0, 0,
       "at any tolerance with side A at least as long as side B (--a-longer)"},
      {"-S and --a-longer", listOf({100, 200}), true, 1, 1, "at any tolerance with -S's forced tracks and side A"},
      {"-S alone", listOf({c + 50, 100}), false, 1, 0, "at any tolerance with -S's forced tracks where -A and -B"},
      {"-S, --a-longer not the cause", listOf({c + 50, 100}), true, 1, 0,
       "at any tolerance with -S's forced tracks where -A and -B"},
      // Track 3 on side B: side A of two tracks or side B of two runs past the end.
      {"the tape's end", listOf({200, 200, 200}, {3}), false, 0, 0, "at any tolerance: a side would run past"},
  };
  test::TempDir dir;
  for (const Row& row : rows) {
    AlbumRequest request;
    request.keepOrder = true;
    request.plan = onC10;
    request.plan.aLonger = row.aLonger;
    request.plan.forceStart = row.forcedA > 0 || row.forcedB > 0;
    request.plan.sideAStart = row.forcedA;
    request.plan.sideBStart = row.forcedB;
    dir.write("LIST.TXT", row.trial.list);
    const test::WorkingDirectory inside(dir.path());
    request.dataFile = DataFileArgument{"LIST.TXT", "LIST.TXT", "LIST.TXT"};
    test::Capture out;
    const AlbumRun run = runAlbum(request, out.console);
    EXPECT_EQ(run.end, AlbumEnd::Failed) << row.name << "\n" << out.notes.text;
    EXPECT_NE(out.notes.text.find(row.cause), std::string::npos) << row.name << "\n" << out.notes.text;
    if (std::string(row.cause).find("past") == std::string::npos) {
      EXPECT_EQ(out.notes.text.find("past the tape's end"), std::string::npos) << row.name << "\n" << out.notes.text;
    }
  }
}

}  // namespace
