/*
 * Settles which cassette length a run plans on and tells the user how a finished plan compares
 * with the lengths on sale. chooseOneTape works before planning and changes the run's options; the
 * two note functions work on the recorded plan, change nothing and print at most one note each.
 * They exclude each other: noteShorterTape needs a plan with a tape, noteSidesPastTheTargetsTape
 * one without.
 */
#include "driver/auto_tape.h"

#include <algorithm>
#include <string>

#include "driver/pinned_plan.h"
#include "platform/console.h"
#include "platform/message_catalogue.h"
#include "tape/tape_choice.h"
#include "tracklist/time_text.h"

namespace {

std::string tapeWithSide(int16_t minutes) {
  return notePiece("C-%d (%s a side)", int{minutes}, clockText(nominalSideSeconds(minutes)).c_str());
}

}  // namespace

void chooseOneTape(Invocation& run, const TapePlan& loadedPlan, Console& console, const std::vector<TrackPin>* pins,
                   const std::vector<int>* albums) {
  if (!run.autoTape) return;
  if (run.sideGiven) {
    // Zero minutes leaves a side without a cassette's name, so noteShorterTape speaks of its
    // length instead of a C-number.
    run.plan.tape.tapeMinutes = 0;
    console.note("%s", "--side gives the side's length: --tape=auto has no tape to choose");
    return;
  }
  // With --albums-whole the albums are the units the exact search places.
  const std::vector<TrackPin> none;
  // Albums without pins still go through the pin-keeping choice, with an empty pin list. A result
  // of 0 or less means that no tape on sale is long enough.
  const int16_t minutes = pins != nullptr || albums != nullptr
                              ? shortestTapeKeepingPins(run.plan, loadedPlan, pins != nullptr ? *pins : none, albums)
                              : shortestTapeForAll(run.plan, loadedPlan);
  // Set before the outcome is looked at, so that the fallback to the longest tape is planned by
  // the exact search too.
  run.exact = true;
  if (minutes > 0) {
    run.plan = onTape(run.plan, minutes);
    console.note("--tape=auto: a %s is the shortest tape on sale that records every track; the exact search plans it",
                 tapeWithSide(minutes).c_str());
    return;
  }
  // The last entry is taken as the longest tape, so this relies on the list being in ascending
  // order.
  run.plan = onTape(run.plan, tapesOnSale().back());
  console.note("--tape=auto: not even a %s records every track; --tapes spreads them over several tapes",
               tapeWithSide(tapesOnSale().back()).c_str());
}

void noteShorterTape(const RecordedPlan& plan, Console& console) {
  const TapeModel& tape = plan.tape;
  if (!tape.hasTape() || plan.tapes.empty()) return;
  int64_t longest = 0;
  // All tapes of a plan share one length, so the fullest side among them decides what the shorter
  // tape must hold.
  for (const RecordedTape& t : plan.tapes) longest = std::max({longest, t.sideA.tapeTime, t.sideB.tapeTime});
  if (longest <= 0) return;
  const int16_t minutes = shortestTapeOnSaleFor(longest, tape.marginSeconds);
  // Only a strictly shorter side is worth a note: on a C-60 (1800 s a side) a C-46 with 1380 s is
  // reported, while a C-60 found again is not.
  if (minutes <= 0 || nominalSideSeconds(minutes) >= tape.sideSeconds) return;
  // "on the C-60", or for a side given alone "on a 31:50 side".
  const std::string fits = tapeWithSide(minutes);
  const std::string named = tape.tapeMinutes > 0 ? tapeName(tape) : clockText(tape.sideSeconds);
  // The first tape's sides are printed only when the plan has a single tape; for several, the
  // fullest side speaks for all. What is left is counted to the side's end, with the margin not
  // taken off.
  const std::string leftA = clockText(tape.sideSeconds - plan.tapes[0].sideA.tapeTime),
                    leftB = clockText(tape.sideSeconds - plan.tapes[0].sideB.tapeTime),
                    fullest = clockText(tape.sideSeconds - longest);
  if (plan.tapes.size() == 1 && tape.tapeMinutes > 0) {
    console.note("this plan also fits a %s; on the %s it leaves %s of side A and %s of side B", fits.c_str(),
                 named.c_str(), leftA.c_str(), leftB.c_str());
  } else if (plan.tapes.size() == 1) {
    console.note("this plan also fits a %s; on a %s side it leaves %s of side A and %s of side B", fits.c_str(),
                 named.c_str(), leftA.c_str(), leftB.c_str());
  } else if (tape.tapeMinutes > 0) {
    console.note("this plan also fits a %s; on the %s the fullest side leaves %s", fits.c_str(), named.c_str(),
                 fullest.c_str());
  } else {
    console.note("this plan also fits a %s; on a %s side the fullest side leaves %s", fits.c_str(), named.c_str(),
                 fullest.c_str());
  }
}

void noteSidesPastTheTargetsTape(const RecordedPlan& plan, Console& console) {
  if (plan.tape.hasTape() || plan.targetSeconds <= 0) return;
  const auto tapes = tapesOnSale();
  // Only an exact match names a tape: a target of 30:00 gives C-60, while 29:50 matches nothing
  // and the function ends without a note.
  const auto named = std::find_if(tapes.begin(), tapes.end(),
                                  [&](int16_t m) { return nominalSideSeconds(m) == plan.targetSeconds; });
  if (named == tapes.end()) return;
  const std::string tape = "C-" + std::to_string(*named);
  std::string past;
  const auto add = [&](size_t t, const char* side, int64_t tapeTime) {
    // A side exactly as long as the target is within it. With a target of 30:00, a side of 31:10
    // is reported as running 1:10 past.
    if (tapeTime <= plan.targetSeconds) return;
    // The first names the tape's side, the others point back to it.
    const std::string time = clockText(tapeTime), over = clockText(tapeTime - plan.targetSeconds);
    if (past.empty() && plan.severalTapes()) {
      past = notePiece("tape %zu side %s (%s) runs %s past a %s side", t + 1, side, time.c_str(), over.c_str(),
                       tape.c_str());
    } else if (past.empty()) {
      past = notePiece("side %s (%s) runs %s past a %s side", side, time.c_str(), over.c_str(), tape.c_str());
    } else if (plan.severalTapes()) {
      past += notePiece("; tape %zu side %s (%s) runs %s past it", t + 1, side, time.c_str(), over.c_str());
    } else {
      past += notePiece("; side %s (%s) runs %s past it", side, time.c_str(), over.c_str());
    }
  };
  // Tape by tape, A before B, so the fragments follow the plan's order; tapes are counted from 1
  // in the text.
  for (size_t t = 0; t < plan.tapes.size(); ++t) {
    add(t, "A", plan.tapes[t].sideA.tapeTime);
    add(t, "B", plan.tapes[t].sideB.tapeTime);
  }
  if (past.empty()) return;
  console.note("%s; `--tape=%s` keeps every side within it", past.c_str(), tape.c_str());
}
