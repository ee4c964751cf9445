#include "tracklist/tape_model.h"

#include <algorithm>
#include <array>

#include "tracklist/time_text.h"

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
  static constexpr std::array<int16_t, 5> minutes{46, 54, 60, 90, 120};
  for (const int16_t m : minutes) {
    if (targetSeconds <= nominalSideSeconds(m)) return "C-" + std::to_string(m);
  }
  return "";
}

TapeModel withinMaxSide(const TapeModel& tape, int32_t maxSideSeconds) {
  TapeModel within = tape;
  if (maxSideSeconds <= 0 || !tape.hasTape() || tape.capacity() <= maxSideSeconds) return within;
  within.sideSeconds = static_cast<int32_t>(std::min<int64_t>(tape.sideSeconds, int64_t{maxSideSeconds} + tape.marginSeconds));
  return within;
}
