/*
 * Turns an arranged plan into a sheet in memory, as text or CSV, and hands the finished bytes to
 * the file writer in one call. The plan's lists are first resolved to numbered tracks that point
 * at their entries in the plan. Both forms then take start and end times from the same placement
 * routine, so their clocks agree. The append functions only add to the caller's string, so the
 * order of the calls is the order of the sheet.
 */
#include "tape/recording_sheet.h"

#include <system_error>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/text_encoding.h"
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
  // Pads to seven characters, so "4:05" gets three blanks. Longer text stays as it is; the size
  // test also keeps the unsigned subtraction from wrapping round.
  return std::string(text.size() < 7 ? 7 - text.size() : 0, ' ') + text;
}

// Doubles each quote inside the field, as CSV readers expect: 12" mix becomes "12"" mix". Commas
// in a title need no more than the outer quotes.
std::string csvQuoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// One recorded track on the side's clock.
struct Placed {
  // Refers into the side's vector, so a visitor must not keep it beyond the life of that vector.
  const SheetTrack& track;
  int64_t start;
  int64_t end;
};

// The lead-in before the first track, a gap before each one after it.
template <typename Visit>
void forEachPlaced(const TapeModel& tape, const std::vector<SheetTrack>& side, Visit visit) {
  std::vector<int32_t> seconds;
  for (const SheetTrack& track : side) seconds.push_back(track.entry->seconds);
  // The result is read index for index with the side, so the times must go in with the side's
  // order and without leaving a track out.
  const std::vector<PlacedTime> placed = placeOnSide(tape, seconds);
  for (size_t i = 0; i < side.size(); ++i) visit(Placed{side[i], placed[i].start, placed[i].end});
}

// "track 3: Title / Artist (4:05)"
std::string trackText(const SheetTrack& track) {
  const TrackEntry& entry = *track.entry;
  return "track " + std::to_string(track.number) + ": " + fieldText(entry.title.data()) + " / " +
         fieldText(entry.artist.data()) + " (" + clockText(entry.seconds) + ")";
}

// The columns from `track` on, after the caller's leading ones.
void csvLine(std::string& out, const std::string& lead, const SheetTrack& track) {
  // The comma after `lead` is added here, so `lead` must end without the one that separates it
  // from the track number.
  const TrackEntry& entry = *track.entry;
  out += lead + "," + std::to_string(track.number) + "," + csvQuoted(fieldText(entry.title.data())) + "," +
         csvQuoted(fieldText(entry.artist.data())) + "," + std::to_string(entry.seconds) + "\n";
}

}  // namespace

SheetForm sheetFormOf(const std::string& path) {
  // A shorter name cannot hold the ending, and the subtraction below would wrap round for it.
  if (path.size() < 4) return SheetForm::Text;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return end == ".csv" ? SheetForm::Csv : SheetForm::Text;
}

// --- The lines both sheets share ---

std::vector<SheetTrack> sheetTracks(const TapePlan& plan, const TrackList& list, int16_t count) {
  std::vector<SheetTrack> tracks;
  for (int16_t i = 0; i < count; ++i) {
    const int16_t t = list[toIndex(i)];
    // A number outside 1 to maxTracks names no track, so it is passed over before it can be used
    // to reach an entry.
    if (t < 1 || t > maxTracks) continue;
    tracks.push_back({entryPositionOf(plan, t) + 1, &plan.tracks[slotOf(t)]});
  }
  return tracks;
}

void appendSheetHeading(std::string& out, const TapeModel& tape, const std::string& dataFileName,
                        const std::string& planLine) {
  out += "Recording sheet for " + dataFileName + "\n";
  if (tape.hasTape()) {
    out += "Tape: " + tapeName(tape) + ", side length " + clockText(tape.sideSeconds);
    if (tape.marginSeconds != 0) out += ", margin " + clockText(tape.marginSeconds);
    out += "\n";
  } else {
    out += "Tape: no length given\n";
  }
  out += "Plan: " + planLine + "\n";
  out += "Lead-in " + clockText(tape.leadInSeconds) + ", gap between tracks " + clockText(tape.gapSeconds) +
         "; times from the start of the side\n";
}

void appendSideText(std::string& out, const TapeModel& tape, const std::string& name,
                    const std::vector<SheetTrack>& side, const std::string& stop) {
  out += "\nSide " + name + "\n";
  // Holds the end of the track before, which is where a gap line starts. With a lead-in of 5, a
  // gap of 3 and tracks of 200 and 180, the tracks run 0:05 - 3:25 and 3:28 - 6:28, the gap stands
  // at 3:25 and the stop at 6:28. An empty side keeps 0 and has no lead-in.
  int64_t tapeTime = 0;
  if (side.empty()) {
    out += "  nothing to record\n";
  } else {
    if (tape.leadInSeconds > 0) out += clockColumn(0) + "            lead-in " + clockText(tape.leadInSeconds) + "\n";
    int position = 0;
    forEachPlaced(tape, side, [&](const Placed& placed) {
      if (position > 0 && tape.gapSeconds > 0) {
        out += clockColumn(tapeTime) + "            gap " + clockText(tape.gapSeconds) + "\n";
      }
      out += clockColumn(placed.start) + " - " + clockColumn(placed.end) + "  " + std::to_string(++position) +
             ". " + trackText(placed.track) + "\n";
      tapeTime = placed.end;
    });
    out += clockColumn(tapeTime) + "            stop" + stop + "\n";
  }
  out += "  tape time " + clockText(tapeTime);
  if (tape.hasTape()) {
    out += ", tape left " + clockText(tape.sideSeconds - tapeTime) + " of " + clockText(tape.sideSeconds);
    // Tape left is measured to the end of the side, the overrun from the capacity, so both can
    // appear: on a side of 1800 with a capacity of 1770, a tape time of 1780 leaves 0:20 and is
    // over by 0:10.
    const int64_t overrun = tapeTime - tape.capacity();
    if (overrun > 0) out += " (over the capacity by " + clockText(overrun) + ")";
  }
  out += "\n";
}

void appendUnrecordedText(std::string& out, const std::vector<SheetTrack>& tracks) {
  if (tracks.empty()) return;
  out += "\nUnrecorded\n";
  for (const SheetTrack& track : tracks) out += "  " + trackText(track) + "\n";
}

// Start and end are plain seconds, not clock text. The lead-in and gaps get no lines of their own
// and show only as the space between one end and the next start, such as 205 and 208.
void appendSideCsv(std::string& out, const std::string& lead, const TapeModel& tape, const std::string& side,
                   const std::vector<SheetTrack>& tracks) {
  int position = 0;
  forEachPlaced(tape, tracks, [&](const Placed& placed) {
    csvLine(out, lead + side + "," + std::to_string(++position) + "," + std::to_string(placed.start) + "," +
                     std::to_string(placed.end),
            placed.track);
  });
}

void appendUnrecordedCsv(std::string& out, const std::string& lead, const std::vector<SheetTrack>& tracks) {
  int position = 0;
  // The two closing commas, with the one csvLine adds, leave start and end empty and keep the
  // track number in its column: "-,1,,,5".
  for (const SheetTrack& track : tracks) csvLine(out, lead + "-," + std::to_string(++position) + ",,", track);
}

// --- One tape ---

std::string sheetText(const RunOptions& options, const TapePlan& plan, const PlanOrigin& origin,
                      const std::string& dataFileName) {
  std::string out;
  appendSheetHeading(out, options.tape, dataFileName, originText(origin));
  // The turn-over note hangs on the stop line, so it does not appear when side A is empty.
  appendSideText(out, options.tape, "A", sheetTracks(plan, plan.sideA, plan.sideACount), ", and turn the tape over");
  appendSideText(out, options.tape, "B", sheetTracks(plan, plan.sideB, plan.sideBCount), "");
  appendUnrecordedText(out, sheetTracks(plan, plan.leftover, plan.leftoverCount));
  return out;
}

std::string sheetCsv(const RunOptions& options, const TapePlan& plan) {
  std::string out = std::string(sheetCsvHeader) + "\n";
  appendSideCsv(out, "", options.tape, "A", sheetTracks(plan, plan.sideA, plan.sideACount));
  appendSideCsv(out, "", options.tape, "B", sheetTracks(plan, plan.sideB, plan.sideBCount));
  appendUnrecordedCsv(out, "", sheetTracks(plan, plan.leftover, plan.leftoverCount));
  return out;
}

WriteStatus writeRecordingSheet(const std::string& path, const WriteRules& rules, const RunOptions& options,
                                const TapePlan& plan, const PlanOrigin& origin, const std::string& dataFileName,
                                std::string& reason) {
  // The plan's origin and the data file's name go into the text form only; the CSV has no heading
  // lines, just its column names and tracks.
  const std::string bytes = sheetFormOf(path) == SheetForm::Csv ? sheetCsv(options, plan)
                                                                 : sheetText(options, plan, origin, dataFileName);
  return writeFileAtomically(path, bytes, rules, reason);
}
