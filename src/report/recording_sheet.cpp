#include "report/recording_sheet.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/message_catalogue.h"
#include "tracklist/time_text.h"

namespace {

// A time right-aligned in the sheet's clock column.
std::string clockColumn(int64_t seconds) {
  std::string text = clockText(seconds);
  return std::string(text.size() < 7 ? 7 - text.size() : 0, ' ') + text;
}

// "track 3: Title / Artist (4:05)". The sheet's words are English, or
// Japanese under --lang=ja, from the catalogue (chosenText).
std::string trackText(const RecordedTrack& track) {
  const std::string time = clockText(track.entry.seconds);
  return track.filler ? chosenText("filler %d: %s / %s (%s)", track.number, track.title.c_str(), track.artist.c_str(),
                                   time.c_str())
                      : chosenText("track %d: %s / %s (%s)", track.number, track.title.c_str(), track.artist.c_str(),
                                   time.c_str());
}

// The columns from `track` on, after the caller's leading ones; `marks` the
// last three: where it fades out, where the side's level is set, its true
// peak, when the sheet has them (`marks` null: it has not).
void csvLine(std::string& out, const std::string& lead, const RecordedTrack& track, const std::string* marks) {
  // A filler is the pool's track: its number is the pool's line.
  out += lead + "," + (track.filler ? "filler " : "") + std::to_string(track.number) + "," + csvTextCell(track.title) + "," + csvTextCell(track.artist) +
         "," + std::to_string(track.entry.seconds) + (marks != nullptr ? "," + *marks : "") + "\n";
}

// --- Levels (--levels) ---

const SheetLevels* levelsOf(const std::vector<SheetLevels>& levels, const std::string& side) {
  for (const SheetLevels& level : levels) {
    if (level.side == side) return &level;
  }
  return nullptr;
}

// "track 5 "X" at 2:13", or the lead-in or a gap.
std::string placeText(const RecordedSide& side, const SheetPlace& place) {
  if (place.position < 1 || static_cast<size_t>(place.position) > side.tracks.size()) {
    return chosenText("in the lead-in or a gap");
  }
  const RecordedTrack& track = side.tracks[static_cast<size_t>(place.position - 1)];
  return track.filler ? chosenText("filler %d \"%s\" at %s", track.number, track.title.c_str(),
                                  clockText(place.inTrack).c_str())
                      : chosenText("track %d \"%s\" at %s", track.number, track.title.c_str(),
                                  clockText(place.inTrack).c_str());
}

// Where to set the deck's level on side `name`, and its true peak.
void appendLevels(std::string& out, const std::string& name, const RecordedSide& side, const SheetLevels& levels) {
  if (!std::isfinite(levels.loudestLufs)) {
    out += "  " + chosenText("side %s is silent: no level to set", name.c_str()) + "\n";
    return;
  }
  out += "  " + chosenText("set the deck's level on side %s at %s: %s (the loudest 3 s, %.1f LUFS)", name.c_str(),
                   clockText(levels.loudest.clock).c_str(), placeText(side, levels.loudest).c_str(), levels.loudestLufs) +
         "\n";
  out += "  " + chosenText("true peak %.1f dBTP at %s: %s", levels.peakDb, clockText(levels.peak.clock).c_str(),
                   placeText(side, levels.peak).c_str()) +
         "\n";
}

// The title, the tape, the plan, the lead-in and the gap.
void appendHeading(std::string& out, const RecordedPlan& plan, const std::string& dataFileName) {
  out += chosenText("Recording sheet for %s", dataFileName.c_str()) + "\n";
  out += sheetTapeLines(plan, chosenText("; times from the start of the side"));
}

// "Side A", where to set the deck's level (when measured), each track on the
// side's clock with the lead-in and the gaps, the stop (followed by `stop`,
// e.g. ", and turn the tape over") and the tape left.
void appendSideText(std::string& out, const TapeModel& tape, const std::string& name, const RecordedSide& side,
                    const std::string& stop, const SheetLevels* levels) {
  out += "\n" + chosenText("Side %s", name.c_str()) + "\n";
  if (side.tracks.empty()) {
    out += "  " + chosenText("nothing to record") + "\n";
  } else {
    if (levels != nullptr) appendLevels(out, name, side, *levels);
    if (tape.leadInSeconds > 0) {
      out += clockColumn(0) + "            " + chosenText("lead-in %s", clockText(tape.leadInSeconds).c_str()) + "\n";
    }
    int position = 0;
    int64_t clock = 0;
    for (const RecordedTrack& track : side.tracks) {
      const int32_t gap = side.gapBefore(static_cast<size_t>(position), tape);
      if (position > 0 && gap > 0) {
        out += clockColumn(clock) + "            " + chosenText("gap %s", clockText(gap).c_str()) + "\n";
      }
      out += clockColumn(track.start) + " - " + clockColumn(track.end) + "  " + std::to_string(++position) + ". " +
             trackText(track) +
             (track.fadeOutSeconds > 0
                  ? chosenText(", fades out at %s", clockText(track.end - track.fadeOutSeconds).c_str())
                  : "") +
             "\n";
      clock = track.end;
    }
    out += clockColumn(side.tapeTime) + "            " + chosenText("stop%s", stop.c_str()) + "\n";
  }
  out += "  " + chosenText("tape time %s", clockText(side.tapeTime).c_str());
  if (tape.hasTape()) {
    out += chosenText(", tape left %s of %s", clockText(tape.sideSeconds - side.tapeTime).c_str(),
                      clockText(tape.sideSeconds).c_str());
    const int64_t overrun = side.tapeTime - tape.capacity();
    if (overrun > 0) out += " " + chosenText("(over the capacity by %s)", clockText(overrun).c_str());
  }
  out += "\n";
}

void appendSideCsv(std::string& out, const std::string& lead, const std::string& name, const RecordedSide& side,
                   bool marked, const SheetLevels* levels) {
  int position = 0;
  for (const RecordedTrack& track : side.tracks) {
    ++position;
    // Seconds on the side's clock, on the line of the track they fall in.
    const auto at = [&](const SheetPlace& place) {
      const bool here = levels != nullptr && std::isfinite(levels->loudestLufs) && place.position == position;
      return here ? std::to_string(place.clock) : std::string();
    };
    const std::string marks = (track.fadeOutSeconds > 0 ? std::to_string(track.end - track.fadeOutSeconds) : "") +
                              "," + (levels ? at(levels->loudest) : "") + "," + (levels ? at(levels->peak) : "");
    csvLine(out, lead + name + "," + std::to_string(position) + "," + std::to_string(track.start) + "," +
                     std::to_string(track.end),
            track, marked ? &marks : nullptr);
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
    out += chosenText("Tape: %s, side length %s", tapeName(tape).c_str(), clockText(tape.sideSeconds).c_str());
    if (tape.marginSeconds != 0) out += chosenText(", margin %s", clockText(tape.marginSeconds).c_str());
    out += "\n";
  } else {
    out += chosenText("Tape: no length given") + "\n";
  }
  out += chosenText("Plan: %s", sheetPlanLine(plan).c_str()) + "\n";
  out += chosenText("Lead-in %s, gap between tracks %s%s", clockText(tape.leadInSeconds).c_str(),
                    clockText(tape.gapSeconds).c_str(), gapLineEnd.c_str()) +
         "\n";
  return out;
}

std::string sheetPlanLine(const RecordedPlan& plan) {
  if (!plan.set) return originText(plan.origin);
  const SetCount& set = *plan.set;
  const int count = static_cast<int>(plan.tapes.size());
  const auto n = static_cast<unsigned long>(count);
  if (set.keepOrder) return chosenPluralText(n, "%d tape in album order", "%d tapes in album order", count);
  if (set.asked != 0) return chosenPluralText(n, "%d tape as asked", "%d tapes as asked", count);
  // The words of the note on the same count.
  if (set.provenFewest) {
    return chosenPluralText(n, "%d tape; at least %d is needed", "%d tapes; at least %d are needed", count, count);
  }
  return chosenPluralText(n, "%d tape; at least %d may do", "%d tapes; at least %d may do", count, set.lowerBound);
}

std::string sheetText(const RecordedPlan& plan, const std::string& dataFileName,
                      const std::vector<SheetLevels>& levels) {
  std::string out;
  appendHeading(out, plan, dataFileName);
  const size_t count = plan.tapes.size();
  for (size_t t = 0; t < count; ++t) {
    const RecordedTape& tape = plan.tapes[t];
    std::string afterB;
    if (plan.severalTapes()) {
      out += "\n" + chosenText("Tape %zu/%zu", t + 1, count) + "\n";
      if (t + 1 < count) afterB = chosenText(", and put in tape %zu", t + 2);
    }
    const std::string prefix = plan.severalTapes() ? std::to_string(t + 1) : "";
    appendSideText(out, plan.tape, "A", tape.sideA, chosenText(", and turn the tape over"), levelsOf(levels, prefix + "A"));
    appendSideText(out, plan.tape, "B", tape.sideB, afterB, levelsOf(levels, prefix + "B"));
  }
  if (!plan.unrecorded.empty()) {
    out += "\n" + chosenText("Unrecorded") + "\n";
    for (const RecordedTrack& track : plan.unrecorded) out += "  " + trackText(track) + "\n";
  }
  return out;
}

std::string sheetCsv(const RecordedPlan& plan, const std::vector<SheetLevels>& levels) {
  const bool several = plan.severalTapes();
  bool faded = false;
  for (const RecordedTape& tape : plan.tapes) {
    for (const RecordedSide* side : {&tape.sideA, &tape.sideB}) {
      for (const RecordedTrack& track : side->tracks) faded = faded || track.fadeOutSeconds > 0;
    }
  }
  const bool marked = faded || !levels.empty();
  std::string out = std::string(several ? tapesSheetCsvHeader : sheetCsvHeader) +
                    (marked ? std::string(",") + sheetCsvMarksHeader : "") + "\n";
  for (size_t t = 0; t < plan.tapes.size(); ++t) {
    const std::string lead = several ? std::to_string(t + 1) + "," : "";
    const std::string prefix = several ? std::to_string(t + 1) : "";
    appendSideCsv(out, lead, "A", plan.tapes[t].sideA, marked, levelsOf(levels, prefix + "A"));
    appendSideCsv(out, lead, "B", plan.tapes[t].sideB, marked, levelsOf(levels, prefix + "B"));
  }
  // Side "-", no start or end.
  int position = 0;
  const std::string none = ",,";
  for (const RecordedTrack& track : plan.unrecorded) {
    csvLine(out, std::string(several ? "-," : "") + "-," + std::to_string(++position) + ",,", track,
            marked ? &none : nullptr);
  }
  return out;
}

WriteStatus writeRecordingSheet(const std::string& path, const WriteRules& rules, const RecordedPlan& plan,
                                const std::string& dataFileName, std::string& reason,
                                const std::vector<SheetLevels>& levels) {
  const std::string bytes =
      sheetFormOf(path) == SheetForm::Csv ? sheetCsv(plan, levels) : sheetText(plan, dataFileName, levels);
  return writeFileAtomically(path, bytes, rules, reason);
}
