// The data form read back as a data file gives every loaded track exactly once,
// in report order, with the same playing times: a property over many runs.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "driver/program_run.h"
#include "platform/console.h"
#include "report/result_arrangement.h"
#include "support/test_support.h"
#include "tracklist/data_file_reader.h"

namespace {

// Index i of the three vectors describes the i-th track line of `file`, so an entry position from
// the plan can be used directly as an index into them.
struct Generated {
  std::string file;
  std::vector<std::string> titles, artists;
  std::vector<int32_t> seconds;
};

// Valid Shift-JIS text of at most `maxBytes`: ASCII, half-width katakana,
// kanji and full-width blanks, with blanks that quotes must keep.
std::string randomText(std::mt19937& rng, size_t maxBytes) {
  static const std::vector<std::string> pieces = {
      "a", "Z", "7", " ", "-", "%", "!", test::sjis("ｱ"), test::sjis("ﾃﾞ"), test::sjis("曲"), test::sjis("　"),
      test::sjis("ソ"), test::sjis("表"), test::sjis("ヂ")};  // ソ and 表 end in 0x5C, ヂ in 'a'
  std::string text;
  const size_t target = std::uniform_int_distribution<size_t>(0, maxBytes)(rng);
  while (true) {
    const std::string& piece = pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(rng)];
    // The size is checked before appending, so a two-byte character is never split: with a target
    // of 3 and 2 bytes already there, a two-byte piece ends the loop. The text may therefore be
    // shorter than the target, or empty.
    if (text.size() + piece.size() > target) break;
    text += piece;
  }
  return text;
}

Generated randomDataFile(std::mt19937& rng) {
  Generated g;
  // Both ends are inclusive, so files without tracks and files with 30 tracks occur too.
  const int count = std::uniform_int_distribution<int>(0, 30)(rng);
  g.file = "; generated\r\n";
  for (int i = 0; i < count; ++i) {
    const std::string title = randomText(rng, 26), artist = randomText(rng, 26);
    const int32_t seconds = std::uniform_int_distribution<int32_t>(0, 900)(rng);
    g.titles.push_back(title);
    g.artists.push_back(artist);
    g.seconds.push_back(seconds);
    // The seconds are written without a leading zero: 65 becomes 1:5 and 900 becomes 15:0, and the
    // reader has to accept both.
    g.file += "\"" + title + "\",\"" + artist + "\"," + std::to_string(seconds / 60) + ":" +
              std::to_string(seconds % 60) + ",1990\r\n";
  }
  return g;
}

std::vector<std::string> randomArgs(std::mt19937& rng, int trackCount) {
  // Gives 0 to n - 1, so n must be at least 1. The + 1 on the next line keeps that true for an
  // empty file, where pick(1) can only give 0.
  auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  std::vector<std::string> args = {std::to_string(pick(60)), std::to_string(pick(trackCount * 300 + 1)), "DATA.TXT",
                                   "-D", "-R" + std::to_string(pick(65536))};
  for (const char* flag : {"-N", "-P", "-S", "-+", "-T"}) {
    if (pick(4) == 0) args.push_back(flag);
  }
  if (pick(3) == 0) args.push_back("-A" + std::to_string(pick(8)));
  if (pick(3) == 0) args.push_back("-B" + std::to_string(pick(8)));
  return args;
}

// The text must not exceed 26 bytes, or the unsigned subtraction wraps to a huge length.
// randomDataFile keeps to this by asking for at most 26.
std::string padded(const std::string& text) { return text + std::string(26 - text.size(), ' '); }

TEST(DataFormRoundTrip, EveryTrackComesBackOnceInReportOrder) {
  // The fixed seed repeats the same sequence of runs with the same standard library, so the run
  // number in a failure message identifies the case.
  std::mt19937 rng(20261220);
  test::TempDir dir;
  const test::WorkingDirectory inside(dir.path());
  for (int run = 0; run < 400; ++run) {
    const Generated g = randomDataFile(rng);
    dir.write("DATA.TXT", g.file);
    RunState state;
    NoKeyboard keyboard;
    const test::InProcessRun result =
        test::runInProcess(randomArgs(rng, static_cast<int>(g.seconds.size())), keyboard, state);
    // The mapping below treats every code other than 0 and 1 as SideBFailed, so other exit codes
    // must stop the test here.
    ASSERT_TRUE(result.code >= 0 && result.code <= 2) << "run " << run << " exit " << result.code;
    // The plan as the report arranged it from what the planner left.
    const OptOutcome outcome = result.code == 0   ? OptOutcome::Success
                               : result.code == 1 ? OptOutcome::Failed
                                                  : OptOutcome::SideBFailed;
    const ArrangedPlan arranged =
        arrangeResult(state.invocation.plan, state.loadedPlan, state.workPlan, outcome, state.optimiser.origin);
    const TapePlan& reported = arranged.plan;

    dir.write("BACK.TXT", result.output);
    test::Capture readBack;
    TapePlan back{};
    ASSERT_TRUE(readDataFile(readBack.console, "BACK.TXT", back)) << "run " << run;
    EXPECT_EQ(readBack.text(), "") << "run " << run << ": no invalid line";
    ASSERT_EQ(back.trackCount, static_cast<int16_t>(g.seconds.size())) << "run " << run;

    // Report order: side A, side B, unrecorded; every entry position once.
    std::vector<int> seen(g.seconds.size(), 0);
    // k runs on across the three lists while i restarts for each. With 3 tracks on side A, the
    // first track of side B is compared with back.tracks[3].
    int16_t k = 0;
    for (const auto& [list, count] : {std::pair{&reported.sideA, reported.sideACount},
                                      std::pair{&reported.sideB, reported.sideBCount},
                                      std::pair{&reported.leftover, reported.leftoverCount}}) {
      for (int16_t i = 0; i < count; ++i, ++k) {
        // List values are slot numbers counted from 1, and entryOrder turns the slot into a
        // position in the generated file. With entryOrder 2 0 1, list value 2 means slot index 1
        // and position 0.
        const auto slot = static_cast<size_t>((*list)[toIndex(i)] - 1);
        const auto position = static_cast<size_t>(reported.entryOrder[slot]);
        ++seen[position];
        const TrackEntry& entry = back.tracks[toIndex(k)];
        EXPECT_EQ(entry.seconds, g.seconds[position]) << "run " << run;
        EXPECT_EQ(std::string(entry.title.data()), padded(g.titles[position])) << "run " << run;
        EXPECT_EQ(std::string(entry.artist.data()), padded(g.artists[position])) << "run " << run;
      }
    }
    // Equal track counts alone would not show one track printed twice while another is lost; that
    // would leave a 2 and a 0 here.
    for (int n : seen) EXPECT_EQ(n, 1) << "run " << run;
  }
}

// --- Dates, negative times and long comments ---

// A time as a user may type it, and the seconds it stands for: mostly
// negative, in every form the reading takes within 8 bytes.
std::pair<std::string, int32_t> randomTime(std::mt19937& rng) {
  auto pick = [&rng](int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(rng); };
  const auto n = [](int64_t v) { return std::to_string(v); };
  switch (pick(0, 7)) {
    case 0: {
      const int64_t m = pick(0, 99), secs = pick(0, 59);
      return {n(m) + ":" + (secs < 10 ? "0" : "") + n(secs), static_cast<int32_t>(m * 60 + secs)};
    }
    case 1: {
      const int64_t v = pick(1, 59);
      return {"-" + n(v), static_cast<int32_t>(-v)};
    }
    case 2: {
      const int64_t v = pick(60, 9999999);
      return {"-" + n(v), static_cast<int32_t>(-v)};
    }
    case 3: {
      const int64_t m = pick(1, 999), secs = pick(0, 59);
      return {"-" + n(m) + ":-" + n(secs), static_cast<int32_t>(-(m * 60 + secs))};
    }
    case 4: {
      const int64_t h = pick(1, 99999);
      return {"-" + n(h) + "::", static_cast<int32_t>(-h * 3600)};
    }
    case 5: {
      const int64_t h = pick(596524, 999999);  // past 32 bits: wraps round to a negative time
      return {n(h) + "::", static_cast<int32_t>(static_cast<uint32_t>(h) * 3600u)};
    }
    case 6: {
      const int64_t h = pick(1, 99), m = pick(0, 59), secs = pick(0, 59);
      return {n(h) + ":" + n(m) + ":" + n(secs), static_cast<int32_t>(h * 3600 + m * 60 + secs)};
    }
    default: {
      const int64_t m = pick(1, 59), secs = pick(0, 59);
      return {"-" + n(m) + ":-" + n(secs), static_cast<int32_t>(-(m * 60 + secs))};
    }
  }
}

// A release date of at most 10 bytes, blanks and all, written in quotes.
std::string randomDate(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {"Dec", " ", "1986", "-", "1", test::sjis("　"), test::sjis("昭和"),
                                                  test::sjis("ソ")};
  std::string date;
  const size_t target = std::uniform_int_distribution<size_t>(0, 10)(rng);
  while (true) {
    const std::string& piece = pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(rng)];
    if (date.size() + piece.size() > target) break;
    date += piece;
  }
  return date;
}

// A line that is no track (fewer than three commas) of any length: the
// reader's message about it shows it, as a comment of up to 140 bytes.
std::string randomNonTrack(std::mt19937& rng) {
  std::string line = randomText(rng, 26) + randomText(rng, 26) + "," + randomText(rng, 26) + randomText(rng, 26) +
                     randomText(rng, 26);
  while (line.size() > 126) line.pop_back();
  // Never cut a double-byte character: the shortened line ends at a boundary.
  for (size_t i = 0; i < line.size();) {
    const bool lead = (static_cast<unsigned char>(line[i]) >= 0x81 && static_cast<unsigned char>(line[i]) <= 0x9F) ||
                      static_cast<unsigned char>(line[i]) >= 0xE0;
    if (lead && i + 1 == line.size()) line.pop_back();
    i += lead ? 2 : 1;
  }
  return line;
}

std::string trimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(DataFormRoundTrip, DatesNegativeTimesAndLongCommentsReadBackAsTheSamePlan) {
  std::mt19937 rng(20270102);
  test::TempDir dir;
  const test::WorkingDirectory inside(dir.path());
  auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  for (int run = 0; run < 2000; ++run) {
    std::string file = ";" + randomText(rng, 26) + std::string(static_cast<size_t>(pick(140)), 'c') + "\r\n";
    const int count = pick(31);
    std::vector<int32_t> seconds;
    for (int i = 0; i < count; ++i) {
      if (pick(4) == 0) file += randomNonTrack(rng) + "\r\n";
      const auto [time, value] = randomTime(rng);
      seconds.push_back(value);
      file += "\"" + randomText(rng, 26) + "\",\"" + randomText(rng, 26) + "\"," + time + ",\"" + randomDate(rng) +
              "\"\r\n";
    }
    dir.write("DATA.TXT", file);
    // A fifth argument, ignored, makes the echo line as long as it likes.
    std::vector<std::string> args = {std::to_string(pick(60)), std::to_string(pick(count * 300 + 1)), "DATA.TXT", "-D",
                                     "-R" + std::to_string(pick(65536))};
    // The search has nothing to do with what is printed: mostly left out.
    if (pick(8) != 0) args.push_back("-N");
    if (pick(2) == 0) args.push_back(std::string(static_cast<size_t>(pick(300)), 'x') + ",a,1:00,b");
    RunState state;
    NoKeyboard keyboard;
    const test::InProcessRun result = test::runInProcess(args, keyboard, state);
    ASSERT_EQ(state.loadedPlan.trackCount, count) << "run " << run << ": " << result.notes;
    for (int i = 0; i < count; ++i) ASSERT_EQ(state.loadedPlan.tracks[toIndex(i)].seconds, seconds[toIndex(i)]);
    ASSERT_TRUE(result.code >= 0 && result.code <= 2) << "run " << run << " exit " << result.code;
    const OptOutcome outcome = result.code == 0   ? OptOutcome::Success
                               : result.code == 1 ? OptOutcome::Failed
                                                  : OptOutcome::SideBFailed;
    const TapePlan reported =
        arrangeResult(state.invocation.plan, state.loadedPlan, state.workPlan, outcome, state.optimiser.origin).plan;

    dir.write("BACK.TXT", result.output);
    test::Capture readBack;
    TapePlan back{};
    ASSERT_TRUE(readDataFile(readBack.console, "BACK.TXT", back)) << "run " << run;
    EXPECT_EQ(readBack.text(), "") << "run " << run << ": no invalid line";
    // What the reading notes is each negative time and each time that wraps,
    // as the first reading did, and a list of no track as such: nothing else.
    std::string notes;
    std::istringstream lines(readBack.notes.text);
    for (std::string line; std::getline(lines, line);) {
      const bool noTrack = count == 0 && line.starts_with("taplan: no track in BACK.TXT");
      if (line.find(": negative time ") == std::string::npos && line.find(" is past 32 bits: ") == std::string::npos &&
          !noTrack) {
        notes += line + "\n";
      }
    }
    EXPECT_EQ(notes, "") << "run " << run;
    ASSERT_EQ(back.trackCount, count) << "run " << run;

    int16_t k = 0;
    for (const auto& [list, size] : {std::pair{&reported.sideA, reported.sideACount},
                                     std::pair{&reported.sideB, reported.sideBCount},
                                     std::pair{&reported.leftover, reported.leftoverCount}}) {
      for (int16_t i = 0; i < size; ++i, ++k) {
        const TrackEntry& was = reported.tracks[slotOf((*list)[toIndex(i)])];
        const TrackEntry& is = back.tracks[toIndex(k)];
        EXPECT_EQ(is.seconds, was.seconds) << "run " << run << ", line " << k + 1;
        EXPECT_EQ(std::string(is.released.data()), std::string(was.released.data())) << "run " << run;
        EXPECT_EQ(trimmedRight(is.title.data()), trimmedRight(was.title.data())) << "run " << run;
        EXPECT_EQ(trimmedRight(is.artist.data()), trimmedRight(was.artist.data())) << "run " << run;
      }
    }
    ASSERT_EQ(k, count) << "run " << run;
  }
}

}  // namespace
