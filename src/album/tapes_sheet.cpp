/*
 * Builds the recording sheet of a tape set as one string and hands it to the atomic file writer.
 * writeTapesSheet picks text or CSV from the path and returns the writer's status. Both builders
 * walk the sides in pairs, resolve track places through sheetTracksOf and leave the rows
 * themselves to the append functions of recording_sheet.
 */
#include "album/tapes_sheet.h"

#include "tape/recording_sheet.h"

namespace {

// The entries carry addresses into `tracks`, so the result must be used up before that vector
// changes or goes away.
std::vector<SheetTrack> sheetTracksOf(const std::vector<TrackEntry>& tracks, const std::vector<int>& places) {
  std::vector<SheetTrack> list;
  list.reserve(places.size());
  for (const int place : places) {
    // A place outside the list is left out without a message. The others keep their own numbers:
    // place 4 still shows as 5.
    if (place < 0 || static_cast<size_t>(place) >= tracks.size()) continue;
    list.push_back({place + 1, &tracks[static_cast<size_t>(place)]});
  }
  return list;
}

std::string tapesText(int count) { return std::to_string(count) + (count == 1 ? " tape" : " tapes"); }

// "3 tapes; at least 3 are needed", as the run notes it where the fewest are
// sought by moving tracks; "3 tapes in album order", "3 tapes as asked".
std::string planLine(const TapeSet& set, const TapesAsked& asked) {
  const int count = set.tapeCount();
  std::string line = tapesText(count);
  // Album order wins over an asked count, and the proof of the fewest is looked at only when
  // neither was asked for.
  if (asked.keepOrder) return line + " in album order";
  if (asked.tapes != 0) return line + " as asked";
  // A proven plan is its own lower bound, so the count is printed: "1 tape; at least 1 is needed".
  // Unproven, 3 tapes with a bound of 2 read "3 tapes; at least 2 may do".
  if (set.provenFewest) return line + "; at least " + std::to_string(count) + (count == 1 ? " is" : " are") + " needed";
  return line + "; at least " + std::to_string(set.lowerBound) + " may do";
}

}  // namespace

std::string tapesSheetText(const RunOptions& options, const std::vector<TrackEntry>& tracks, const TapeSet& set,
                           const TapesAsked& asked, const std::string& dataFileName) {
  std::string out;
  appendSheetHeading(out, options.tape, dataFileName, planLine(set, asked));
  const int count = set.tapeCount();
  for (int t = 0; t < count; ++t) {
    const std::string number = std::to_string(t + 1);
    out += "\nTape " + number + "/" + std::to_string(count) + "\n";
    // Of 3 tapes, side B of tape 1 ends by asking for tape 2; the last tape asks for nothing more.
    const std::string afterB = t + 1 < count ? ", and put in tape " + std::to_string(t + 2) : "";
    appendSideText(out, options.tape, "A", sheetTracksOf(tracks, set.sides[static_cast<size_t>(2 * t)].tracks),
                   ", and turn the tape over");
    appendSideText(out, options.tape, "B", sheetTracksOf(tracks, set.sides[static_cast<size_t>(2 * t + 1)].tracks),
                   afterB);
  }
  appendUnrecordedText(out, sheetTracksOf(tracks, set.unrecorded));
  return out;
}

std::string tapesSheetCsv(const RunOptions& options, const std::vector<TrackEntry>& tracks, const TapeSet& set) {
  std::string out = std::string(tapesSheetCsvHeader) + "\n";
  for (int t = 0; t < set.tapeCount(); ++t) {
    const std::string lead = std::to_string(t + 1) + ",";
    appendSideCsv(out, lead, options.tape, "A", sheetTracksOf(tracks, set.sides[static_cast<size_t>(2 * t)].tracks));
    appendSideCsv(out, lead, options.tape, "B",
                  sheetTracksOf(tracks, set.sides[static_cast<size_t>(2 * t + 1)].tracks));
  }
  // The dash fills the `tape` column, since these tracks are on no tape; without it the row would
  // be one column short of the header.
  appendUnrecordedCsv(out, "-,", sheetTracksOf(tracks, set.unrecorded));
  return out;
}

WriteStatus writeTapesSheet(const std::string& path, const WriteRules& rules, const RunOptions& options,
                            const std::vector<TrackEntry>& tracks, const TapeSet& set, const TapesAsked& asked,
                            const std::string& dataFileName, std::string& reason) {
  const std::string bytes = sheetFormOf(path) == SheetForm::Csv
                                ? tapesSheetCsv(options, tracks, set)
                                : tapesSheetText(options, tracks, set, asked, dataFileName);
  return writeFileAtomically(path, bytes, rules, reason);
}
