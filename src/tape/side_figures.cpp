/*
 * Works out the tape use of one side as numbers, then words those numbers for the report. The
 * figures are filled once from the plan; the line functions do no planning and read only the
 * figures and the tape model, so a side's figures must be printed with the model they were made
 * from.
 */
#include "tape/side_figures.h"

#include <algorithm>

#include "tape/tape_window.h"
#include "tracklist/time_text.h"

SideFigures sideFigures(const TapeModel& tape, const TapePlan& plan, const TrackList& side, int16_t count) {
  SideFigures figures;
  const std::vector<int32_t> seconds = secondsOfList(plan, side, count);
  for (const int32_t s : seconds) figures.music += s;
  figures.tracks = static_cast<int16_t>(seconds.size());
  // Without this test an empty side would count -1 gaps and a lead-in that is not recorded.
  if (figures.tracks > 0) {
    figures.gaps = int64_t{tape.gapSeconds} * (figures.tracks - 1);
    figures.leadIn = tape.leadInSeconds;
  }
  figures.tapeTime = sideTapeTime(tape, seconds);
  figures.hasTape = tape.hasTape();
  if (figures.hasTape) {
    // May be negative when the side runs past its end, and sideLine chooses its wording by that
    // sign; the overrun stops at 0.
    figures.left = tape.sideSeconds - figures.tapeTime;
    figures.overrun = std::max<int64_t>(0, figures.tapeTime - tape.capacity());
  }
  return figures;
}

std::string tapeLine(const TapeModel& tape) {
  std::string line;
  if (tape.hasTape()) {
    line = (tape.tapeMinutes > 0 ? "tape " + tapeName(tape) + ": side " : "tape: side ") + clockText(tape.sideSeconds);
    if (tape.marginSeconds != 0) {
      line += ", margin " + clockText(tape.marginSeconds) + ", capacity " + clockText(tape.capacity());
    }
  } else {
    line = "no tape length";
    if (tape.marginSeconds != 0) line += " (the margin " + clockText(tape.marginSeconds) + " needs one)";
  }
  line += "; lead-in " + clockText(tape.leadInSeconds) + ", gap " + clockText(tape.gapSeconds);
  return line;
}

std::string sideLine(const TapeModel& tape, const SideFigures& side) {
  std::string line = "music " + clockText(side.music) + " + gaps " + clockText(side.gaps) + " (" +
                     std::to_string(side.tracks > 0 ? side.tracks - 1 : 0) + " x " + clockText(tape.gapSeconds) +
                     ") + lead-in " + clockText(side.leadIn) + " = tape time " + clockText(side.tapeTime);
  if (side.hasTape) {
    if (side.left >= 0) {
      line += "; tape left " + clockText(side.left) + " of " + clockText(tape.sideSeconds);
    } else {
      line += "; runs " + clockText(-side.left) + " past the " + clockText(tape.sideSeconds) + " side";
    }
    // With a side of 1800, a capacity of 1770 and a tape time of 1810, the line says 0:10 past the
    // side and 0:40 past the capacity.
    if (side.overrun > 0 && tape.marginSeconds != 0) line += ", " + clockText(side.overrun) + " past the capacity";
  }
  return line;
}
