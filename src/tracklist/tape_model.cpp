#include "tracklist/tape_model.h"

#include <algorithm>
#include <array>

#include "tracklist/time_text.h"

namespace {

// What all these tracks take on the two sides of one tape, and how many
// there are: both lead-ins, the music and a gap between each two tracks of a
// side. With a tape a track no side can hold is left out: it is never recorded.
struct AllTracks {
  int64_t tapeTime = 0;
  int count = 0;
};

AllTracks allTracks(const TapeModel& tape, std::span<const int32_t> seconds) {
  AllTracks all;
  for (const int32_t s : seconds) {
    const int32_t one[] = {s};
    if (tape.hasTape() && sideTapeTime(tape, one) > tape.capacity()) continue;
    all.tapeTime += tape.step(s);
    ++all.count;
  }
  if (all.count > 0) all.tapeTime += 2 * tape.sideOffset();
  return all;
}

}  // namespace

int64_t halfTapeTime(const TapeModel& tape, std::span<const int32_t> seconds) {
  const AllTracks all = allTracks(tape, seconds);
  if (all.count == 0) return 0;
  // The steps halved, then the offset once: an odd total loses its half second.
  return (all.tapeTime - 2 * tape.sideOffset()) / 2 + tape.sideOffset();
}

bool everythingFits(const TapeModel& tape, std::span<const int32_t> seconds) {
  return allTracks(tape, seconds).tapeTime <= 2 * tape.capacity();
}

int64_t tapeTarget(const TapeModel& tape, std::span<const int32_t> seconds) {
  const int64_t half = halfTapeTime(tape, seconds);
  // Silent tracks alone give no half to aim at: the sides are planned full.
  return half > 0 && everythingFits(tape, seconds) ? std::min(half, tape.capacity()) : tape.capacity();
}

std::vector<PlacedTime> placeOnSide(const TapeModel& tape, std::span<const int32_t> seconds) {
  std::vector<PlacedTime> placed;
  placed.reserve(seconds.size());
  int64_t clock = tape.leadInSeconds;
  for (size_t i = 0; i < seconds.size(); ++i) {
    if (i > 0) clock += tape.gapSeconds;
    const int64_t end = clock + seconds[i];
    placed.push_back({clock, end});
    clock = end;
  }
  return placed;
}

int64_t sideTapeTime(const TapeModel& tape, std::span<const int32_t> seconds) {
  int64_t music = 0;
  for (const int32_t s : seconds) music += s;
  return tape.tapeTime(music, static_cast<int>(seconds.size()));
}

ForcedCounts forcedCounts(int sideAStart, int sideBStart, int trackCount) {
  const int n = std::max(trackCount, 0);
  const int a = std::clamp(sideAStart, 0, n);
  return {a, std::clamp(sideBStart, 0, n - a)};
}

std::string tapeName(const TapeModel& tape) {
  if (tape.tapeMinutes > 0) return "C-" + std::to_string(tape.tapeMinutes);
  if (tape.hasTape()) return "a " + clockText(tape.sideSeconds) + " side";
  return "";
}

std::string standardTapeFor(int64_t targetSeconds) {
  const int16_t minutes = shortestTapeOnSaleFor(targetSeconds, 0);
  return minutes > 0 ? "C-" + std::to_string(minutes) : "";
}

std::string cardTapeName(const TapeModel& tape, int64_t targetSeconds, int64_t longestSide) {
  if (tape.tapeMinutes > 0) {
    // Only -N puts a side past the named tape's end: then a tape that holds it.
    return longestSide <= tape.sideSeconds ? tapeName(tape) : standardTapeFor(longestSide);
  }
  if (tape.hasTape()) return "";
  return standardTapeFor(std::max(targetSeconds, longestSide));
}

std::span<const int16_t> tapesOnSale() {
  static constexpr std::array<int16_t, 17> minutes{10, 15, 20, 30, 40, 46, 50, 54, 60, 64, 70, 74, 80, 90, 100, 110, 120};
  return minutes;
}

int16_t shortestTapeOnSaleFor(int64_t tapeTime, int32_t marginSeconds) {
  for (const int16_t m : tapesOnSale()) {
    if (tapeTime <= int64_t{nominalSideSeconds(m)} - marginSeconds) return m;
  }
  return 0;
}

TapeModel withinMaxSide(const TapeModel& tape, int32_t maxSideSeconds) {
  TapeModel within = tape;
  if (maxSideSeconds <= 0 || !tape.hasTape() || tape.capacity() <= maxSideSeconds) return within;
  within.sideSeconds = static_cast<int32_t>(std::min<int64_t>(tape.sideSeconds, int64_t{maxSideSeconds} + tape.marginSeconds));
  return within;
}
