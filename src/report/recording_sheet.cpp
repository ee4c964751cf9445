#include "report/recording_sheet.h"

#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "tracklist/time_text.h"

namespace {

// A time right-aligned in the sheet's clock column.
std::string clockColumn(int64_t seconds) {
  std::string text = clockText(seconds);
  return std::string(text.size() < 7 ? 7 - text.size() : 0, ' ') + text;
}

// "track 3: Title / Artist (4:05)"
std::string trackText(const RecordedTrack& track) {
  return (track.filler ? "filler " : "track ") + std::to_string(track.number) + ": " + track.title + " / " + track.artist + " (" +
         clockText(track.entry.seconds) + ")";
}

// The columns from `track` on, after the caller's leading ones.
void csvLine(std::string& out, const std::string& lead, const RecordedTrack& track) {
  // A filler is the pool's track: its number is the pool's line.
  out += lead + "," + (track.filler ? "filler " : "") + std::to_string(track.number) + "," + csvTextCell(track.title) + "," + csvTextCell(track.artist) +
         "," + std::to_string(track.entry.seconds) + "\n";
}

std::string tapesText(int count) { return std::to_string(count) + (count == 1 ? " tape" : " tapes"); }

// The title, the tape, the plan, the lead-in and the gap.
void appendHeading(std::string& out, const RecordedPlan& plan, const std::string& dataFileName) {
  out += "Recording sheet for " + dataFileName + "\n";
  out += sheetTapeLines(plan, "; times from the start of the side");
}

// "Side A", each track on the side's clock with the lead-in and the gaps, the
// stop (followed by `stop`, e.g. ", and turn the tape over") and the tape left.
void appendSideText(std::string& out, const TapeModel& tape, const std::string& name, const RecordedSide& side,
                    const std::string& stop) {
  out += "\nSide " + name + "\n";
  if (side.tracks.empty()) {
    out += "  nothing to record\n";
  } else {
    if (tape.leadInSeconds > 0) out += clockColumn(0) + "            lead-in " + clockText(tape.leadInSeconds) + "\n";
    int position = 0;
    int64_t clock = 0;
    for (const RecordedTrack& track : side.tracks) {
      const int32_t gap = side.gapBefore(static_cast<size_t>(position), tape);
      if (position > 0 && gap > 0) out += clockColumn(clock) + "            gap " + clockText(gap) + "\n";
      out += clockColumn(track.start) + " - " + clockColumn(track.end) + "  " + std::to_string(++position) + ". " +
             trackText(track) +
             (track.fadeOutSeconds > 0 ? ", fades out at " + clockText(track.end - track.fadeOutSeconds) : "") + "\n";
      clock = track.end;
    }
    out += clockColumn(side.tapeTime) + "            stop" + stop + "\n";
  }
  out += "  tape time " + clockText(side.tapeTime);
  if (tape.hasTape()) {
    out += ", tape left " + clockText(tape.sideSeconds - side.tapeTime) + " of " + clockText(tape.sideSeconds);
    const int64_t overrun = side.tapeTime - tape.capacity();
    if (overrun > 0) out += " (over the capacity by " + clockText(overrun) + ")";
  }
  out += "\n";
}

void appendSideCsv(std::string& out, const std::string& lead, const std::string& name, const RecordedSide& side) {
  int position = 0;
  for (const RecordedTrack& track : side.tracks) {
    csvLine(out, lead + name + "," + std::to_string(++position) + "," + std::to_string(track.start) + "," +
                     std::to_string(track.end),
            track);
  }
}

}  // namespace

// A text cell: quoted, with a leading ' before a first character that makes a
// spreadsheet read the cell as a formula (= + - @, and a tab or a CR, which
// some pass over before they look): titles and artists come from the tags of
// downloaded files and must never run. Every text cell of both sheets is
// written here.
std::string csvTextCell(const std::string& text) {
  std::string quoted = "\"";
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) quoted += '\'';
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

SheetForm sheetFormOf(const std::string& path) {
  if (path.size() < 4) return SheetForm::Text;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return end == ".csv" ? SheetForm::Csv : SheetForm::Text;
}

std::string sheetTapeLines(const RecordedPlan& plan, const std::string& gapLineEnd) {
  const TapeModel& tape = plan.tape;
  std::string out;
  if (tape.hasTape()) {
    out += "Tape: " + tapeName(tape) + ", side length " + clockText(tape.sideSeconds);
    if (tape.marginSeconds != 0) out += ", margin " + clockText(tape.marginSeconds);
    out += "\n";
  } else {
    out += "Tape: no length given\n";
  }
  out += "Plan: " + sheetPlanLine(plan) + "\n";
  out += "Lead-in " + clockText(tape.leadInSeconds) + ", gap between tracks " + clockText(tape.gapSeconds) +
         gapLineEnd + "\n";
  return out;
}

std::string sheetPlanLine(const RecordedPlan& plan) {
  if (!plan.set) return originText(plan.origin);
  const SetCount& set = *plan.set;
  const int count = static_cast<int>(plan.tapes.size());
  const std::string line = tapesText(count);
  if (set.keepOrder) return line + " in album order";
  if (set.asked != 0) return line + " as asked";
  if (set.provenFewest) return line + "; at least " + std::to_string(count) + (count == 1 ? " is" : " are") + " needed";
  return line + "; at least " + std::to_string(set.lowerBound) + " may do";
}

std::string sheetText(const RecordedPlan& plan, const std::string& dataFileName) {
  std::string out;
  appendHeading(out, plan, dataFileName);
  const size_t count = plan.tapes.size();
  for (size_t t = 0; t < count; ++t) {
    const RecordedTape& tape = plan.tapes[t];
    std::string afterB;
    if (plan.severalTapes()) {
      out += "\nTape " + std::to_string(t + 1) + "/" + std::to_string(count) + "\n";
      if (t + 1 < count) afterB = ", and put in tape " + std::to_string(t + 2);
    }
    appendSideText(out, plan.tape, "A", tape.sideA, ", and turn the tape over");
    appendSideText(out, plan.tape, "B", tape.sideB, afterB);
  }
  if (!plan.unrecorded.empty()) {
    out += "\nUnrecorded\n";
    for (const RecordedTrack& track : plan.unrecorded) out += "  " + trackText(track) + "\n";
  }
  return out;
}

std::string sheetCsv(const RecordedPlan& plan) {
  const bool several = plan.severalTapes();
  std::string out = std::string(several ? tapesSheetCsvHeader : sheetCsvHeader) + "\n";
  for (size_t t = 0; t < plan.tapes.size(); ++t) {
    const std::string lead = several ? std::to_string(t + 1) + "," : "";
    appendSideCsv(out, lead, "A", plan.tapes[t].sideA);
    appendSideCsv(out, lead, "B", plan.tapes[t].sideB);
  }
  // Side "-", no start or end.
  int position = 0;
  for (const RecordedTrack& track : plan.unrecorded) {
    csvLine(out, std::string(several ? "-," : "") + "-," + std::to_string(++position) + ",,", track);
  }
  return out;
}

WriteStatus writeRecordingSheet(const std::string& path, const WriteRules& rules, const RecordedPlan& plan,
                                const std::string& dataFileName, std::string& reason) {
  const std::string bytes = sheetFormOf(path) == SheetForm::Csv ? sheetCsv(plan) : sheetText(plan, dataFileName);
  return writeFileAtomically(path, bytes, rules, reason);
}
