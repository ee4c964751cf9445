#include "tape/recording_sheet.h"

#include <system_error>

#include "platform/atomic_file.h"
#include "platform/text_encoding.h"
#include "tape/side_figures.h"
#include "tape/tape_window.h"
#include "tracklist/time_text.h"

namespace {

// A title or artist as UTF-8, without the blanks that pad it.
std::string fieldText(const char* cp932) {
  std::string text = cp932ToUtf8(cp932);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A time right-aligned in the sheet's clock column.
std::string clockColumn(int64_t seconds) {
  std::string text = clockText(seconds);
  return std::string(text.size() < 7 ? 7 - text.size() : 0, ' ') + text;
}

std::string csvQuoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string originLine(const PlanOrigin& origin) {
  switch (origin.kind) {
    case PlanOrigin::Kind::Exact: return "the exact search";
    case PlanOrigin::Kind::Sweep: return "seed " + std::to_string(origin.seed) + " (the best of the sweep)";
    case PlanOrigin::Kind::Seed: break;
  }
  return "seed " + std::to_string(origin.seed);
}

// One recorded track as a line of the sheet: its place on the side's clock.
struct Placed {
  int16_t track;  // track number in the arranged plan
  int64_t start;
  int64_t end;
};

template <typename Visit>
void forEachPlaced(const TapeModel& tape, const TapePlan& plan, const TrackList& side, int16_t count, Visit visit) {
  int64_t clock = tape.leadInSeconds;
  bool first = true;
  for (int16_t i = 0; i < count; ++i) {
    const int16_t t = side[toIndex(i)];
    if (t < 1 || t > maxTracks) continue;
    if (!first) clock += tape.gapSeconds;
    first = false;
    const int64_t end = clock + secondsOf(plan, t);
    visit(Placed{t, clock, end});
    clock = end;
  }
}

void sideText(std::string& out, const RunOptions& options, const TapePlan& plan, const char* name,
              const TrackList& side, int16_t count, bool last) {
  const TapeModel& tape = options.tape;
  const SideFigures figures = sideFigures(tape, plan, side, count);
  out += "\nSide " + std::string(name) + "\n";
  if (figures.tracks == 0) {
    out += "  nothing to record\n";
  } else {
    if (tape.leadInSeconds > 0) out += clockColumn(0) + "            lead-in " + clockText(tape.leadInSeconds) + "\n";
    int64_t previousEnd = -1;
    int position = 0;
    forEachPlaced(tape, plan, side, count, [&](const Placed& placed) {
      if (previousEnd >= 0 && tape.gapSeconds > 0) {
        out += clockColumn(previousEnd) + "            gap " + clockText(tape.gapSeconds) + "\n";
      }
      const TrackEntry& entry = plan.tracks[slotOf(placed.track)];
      out += clockColumn(placed.start) + " - " + clockColumn(placed.end) + "  " + std::to_string(++position) +
             ". track " + std::to_string(entryPositionOf(plan, placed.track) + 1) + ": " +
             fieldText(entry.title.data()) + " / " + fieldText(entry.artist.data()) + " (" +
             clockText(entry.seconds) + ")\n";
      previousEnd = placed.end;
    });
    out += clockColumn(figures.tapeTime) + "            stop" + (last ? "" : ", and turn the tape over") + "\n";
  }
  out += "  tape time " + clockText(figures.tapeTime);
  if (figures.hasTape) {
    out += ", tape left " + clockText(figures.left) + " of " + clockText(tape.sideSeconds);
    if (figures.overrun > 0) out += " (over the capacity by " + clockText(figures.overrun) + ")";
  }
  out += "\n";
}

}  // namespace

SheetForm sheetFormOf(const std::string& path) {
  if (path.size() < 4) return SheetForm::Text;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return end == ".csv" ? SheetForm::Csv : SheetForm::Text;
}

std::string sheetText(const RunOptions& options, const TapePlan& plan, const PlanOrigin& origin,
                      const std::string& dataFileName) {
  const TapeModel& tape = options.tape;
  std::string out = "Recording sheet for " + dataFileName + "\n";
  if (tape.hasTape()) {
    out += "Tape: " + tapeName(tape) + ", side length " + clockText(tape.sideSeconds);
    if (tape.marginSeconds != 0) out += ", margin " + clockText(tape.marginSeconds);
    out += "\n";
  } else {
    out += "Tape: no length given\n";
  }
  out += "Plan: " + originLine(origin) + "\n";
  out += "Lead-in " + clockText(tape.leadInSeconds) + ", gap between tracks " + clockText(tape.gapSeconds) +
         "; times from the start of the side\n";
  sideText(out, options, plan, "A", plan.sideA, plan.sideACount, false);
  sideText(out, options, plan, "B", plan.sideB, plan.sideBCount, true);
  if (plan.leftoverCount > 0) {
    out += "\nUnrecorded\n";
    for (int16_t i = 0; i < plan.leftoverCount; ++i) {
      const int16_t t = plan.leftover[toIndex(i)];
      if (t < 1 || t > maxTracks) continue;
      const TrackEntry& entry = plan.tracks[slotOf(t)];
      out += "  track " + std::to_string(entryPositionOf(plan, t) + 1) + ": " + fieldText(entry.title.data()) +
             " / " + fieldText(entry.artist.data()) + " (" + clockText(entry.seconds) + ")\n";
    }
  }
  return out;
}

std::string sheetCsv(const RunOptions& options, const TapePlan& plan) {
  std::string out = "side,position,start,end,track,title,artist,time\n";
  const auto line = [&](const std::string& side, const std::string& position, const std::string& start,
                        const std::string& end, int16_t t) {
    const TrackEntry& entry = plan.tracks[slotOf(t)];
    out += side + "," + position + "," + start + "," + end + "," + std::to_string(entryPositionOf(plan, t) + 1) +
           "," + csvQuoted(fieldText(entry.title.data())) + "," + csvQuoted(fieldText(entry.artist.data())) + "," +
           std::to_string(entry.seconds) + "\n";
  };
  const auto side = [&](const char* name, const TrackList& list, int16_t count) {
    int position = 0;
    forEachPlaced(options.tape, plan, list, count, [&](const Placed& placed) {
      line(name, std::to_string(++position), std::to_string(placed.start), std::to_string(placed.end),
           placed.track);
    });
  };
  side("A", plan.sideA, plan.sideACount);
  side("B", plan.sideB, plan.sideBCount);
  int position = 0;
  for (int16_t i = 0; i < plan.leftoverCount; ++i) {
    const int16_t t = plan.leftover[toIndex(i)];
    if (t >= 1 && t <= maxTracks) line("-", std::to_string(++position), "", "", t);
  }
  return out;
}

WriteStatus writeRecordingSheet(const std::string& path, const WriteRules& rules, const RunOptions& options,
                                const TapePlan& plan, const PlanOrigin& origin, const std::string& dataFileName,
                                std::string& reason) {
  const std::string bytes = sheetFormOf(path) == SheetForm::Csv ? sheetCsv(options, plan)
                                                                 : sheetText(options, plan, origin, dataFileName);
  return writeFileAtomically(path, bytes, rules, reason);
}
