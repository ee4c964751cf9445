// exact_plan.h - the best plan a tape can hold, found exactly rather than by
// drawing: the reachable pairs of side totals over all tracks, each on side A,
// on side B or unrecorded. Knows nothing of the random search or of printing.
//
// A plan fits when both side totals lie in the window (target - tolerance ..
// target + tolerance; with -+ target .. target + tolerance), or when no track is
// unrecorded and both totals are at most target + tolerance. The best plan is
// the fitting plan that records the most seconds; among those, the one with the
// smaller difference between the sides; among those, the one that comes first
// when plans are compared track by track from the top of the list, side A
// before side B before unrecorded. So a zero-second track always goes to side A
// (unless -S forces it to side B), and the earliest track recorded is on side A
// (unless -S puts others before it).
//
// With -T (fromTop) only prefixes of the list are planned: the longest prefix
// of one or more tracks that has a fitting plan, where "fits" speaks of the
// prefix's own tracks (the all-recorded rule asks only that none of the prefix
// be left out), then the best plan of that prefix; the tracks behind it stay
// unrecorded. -S counts are applied to the prefix as to a list of its length.
//
// Limits: side totals up to maxExactSide seconds (66:40: C-120 sides with up to
// 6:40 of tolerance). A window whose top lies beyond it, where the tracks could
// also fill more than that, gets "cannot decide", as do negative playing times
// and totals or windows beyond 32 bits. A plan takes at most 10 tables of
// (maxExactSide + 1)^2 bits (20 MB) whatever the number of tracks; the cheap
// check and the tolerance take two.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tracklist/tape_plan.h"
#include "tracklist/track_pins.h"

inline constexpr int32_t maxExactSide = 4000;

// The settings that shape a plan; options that only steer the random search
// have no place here.
struct ExactSettings {
  int32_t targetSeconds = 0;     // per side, as the run sets it in the plan
  int32_t toleranceSeconds = 0;
  bool plusOnly = false;         // -+: the window is target .. target + tolerance
  bool fromTop = false;          // -T
  bool aLonger = false;          // --a-longer: a plan fits only with side A at least as long as side B
  // -S: the first forcedA tracks stay on side A, the next forcedB on side B.
  // Clamped as the searches clamp them: forcedA to 0 .. tracks, forcedB to
  // 0 .. tracks - forcedA. Pass 0 for both without -S.
  int16_t forcedA = 0;
  int16_t forcedB = 0;
  // Per slot: where a pin lets the track go, over -S's counts (Free: anywhere).
  std::array<Placement, maxTracks> pins{};
};

struct RunOptions;

enum class ExactVerdict : int8_t { Fits, NoneFits, CannotDecide };

enum class ExactSide : int8_t { SideA, SideB, Unrecorded };

struct ExactPlan {
  ExactVerdict verdict = ExactVerdict::CannotDecide;
  // fits: where each slot's track goes; trackCount is the tracks planned (the
  // prefix with -T, else all), slots from there on are unrecorded.
  int16_t trackCount = 0;
  std::array<ExactSide, maxTracks> sides{};
  int32_t sideASeconds = 0;
  int32_t sideBSeconds = 0;
  // noneFits: the smallest tolerance (0 or more) at which a plan fits, or -1
  // when the exact search cannot tell (reason says why).
  int32_t smallestTolerance = -1;
  // cannotDecide, or noneFits with no smallest tolerance: why, in English, to
  // be printed behind "taplan: ".
  std::string reason;
};

ExactPlan findExactPlan(const TapePlan& plan, const ExactSettings& settings);

// The cheap check, without a plan: whether a plan fits and the most it records
// (with -T, the best plan of the longest fitting prefix). No tables are kept
// for a way back: two tables rather than a plan's ten, and one pass over the
// tracks rather than about two and a half.
struct FitCheck {
  ExactVerdict verdict = ExactVerdict::CannotDecide;
  int32_t mostSeconds = 0;  // fits
  std::string reason;       // cannotDecide
};
FitCheck anyPlanFits(const TapePlan& plan, const ExactSettings& settings);

// The smallest tolerance of 0 or more at which a plan fits, the settings'
// own tolerance aside; -1 and a reason when it cannot be told.
struct ToleranceAnswer {
  int32_t seconds = -1;
  std::string reason;
};
ToleranceAnswer smallestFittingTolerance(const TapePlan& plan, const ExactSettings& settings);

