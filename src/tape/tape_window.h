// tape_window.h - the plan's target on the tape model, a side of the plan's
// tape time, and the window's texts (the window itself is side_window.h's).
#pragma once

#include <cstdint>
#include <string>

#include "tracklist/run_options.h"
#include "tracklist/side_window.h"
#include "tracklist/tape_model.h"
#include "tracklist/tape_plan.h"
#include "tracklist/time_text.h"

// A tape gives the tolerance this default when the command line names none.
inline constexpr int32_t tapeToleranceSeconds = 60;

// A side of the plan's tape time on the model; an empty side takes none.
int64_t sideTapeTime(const TapeModel& tape, const TapePlan& plan, const TrackList& side, int16_t count);

// "±0:30", or "+0:30" when the tolerance counts upwards only.
inline std::string toleranceText(bool plusOnly, int32_t tolerance) { return (plusOnly ? "+" : "±") + clockText(tolerance); }

// Why a negative tolerance plans nothing, as every run that meets one says.
inline std::string negativeToleranceText(int32_t tolerance) {
  return "a negative tolerance (" + clockText(tolerance) + ") leaves no window: no plan fits";
}

// "23:00 ±0:30": the window as the notes show it.
inline std::string windowText(int32_t target, int32_t tolerance, bool plusOnly) {
  return clockText(target) + " " + toleranceText(plusOnly, tolerance);
}
inline std::string windowText(const RunOptions& options, int32_t target) {
  return windowText(target, options.toleranceSeconds, options.plusOnly);
}

// "tape time 28:30 to 29:30 on each side".
std::string tapeWindowText(const SideWindow& window);

// The target a plan on this model is made for: with a tape the tape model's
// tapeTarget (half of all the tracks' tape time when the tape holds it, else
// the capacity; with -N, which searches nothing, the capacity); with only gaps and lead-in and no target given, half the
// tape time of all tracks; else as the ordinary run sets it.
void setTapeTarget(const RunOptions& options, TapePlan& plan);
