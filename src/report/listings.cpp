/*
 * Prints track rows with their header and totals, the target lines, and notes about the tape, all
 * through the Console it is handed. The console's form picks between an aligned listing and the
 * data form, where a Commentable piece is led by a ';'. printTrackList runs header, rows and total
 * in that order and takes its data rows from printDataTrackLine. The one thing remembered from
 * track to track, the album group, lives in the caller's AlbumLines. The two note functions do
 * nothing without a tape.
 */
#include "report/listings.h"

#include <array>
#include <cstdio>
#include <vector>

#include "platform/console.h"
#include "platform/message_catalogue.h"
#include "platform/text_encoding.h"
#include "platform/shift_jis.h"
#include "tape/side_figures.h"
#include "tape/tape_window.h"
#include "texts.h"
#include "tracklist/time_text.h"
#include "tracklist/time_value.h"
#include "tracklist/wrapping.h"

namespace {

// A blank or a full-width blank, which the reading removes outside quotes.
bool holdsBlank(const char* cp932) {
  for (const char* p = cp932; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == ' ') return true;
    // A two-byte character is stepped over whole. Otherwise its second byte could pass for a lead
    // byte: in 83 81 40 the 81 belongs to the 83, so there is no full-width blank. A lead byte
    // right before the end is not paired, which keeps p from jumping over the terminator.
    if (isLeadByte(c) && p[1] != '\0') {
      if (c == 0x81 && static_cast<unsigned char>(p[1]) == 0x40) return true;
      ++p;
    }
  }
  return false;
}

}  // namespace

void printTrackSourceLines(Console& console, const TrackSources* sources, int position, AlbumLines& albums) {
  if (sources == nullptr) return;
  if (position >= 0 && toIndex(position) < sources->albums.size()) {
    const int group = sources->albums[toIndex(position)];
    // last starts at 0, so opening tracks of group 0 get no album line. Groups 0, 0, 1, 1, 0 print
    // one above the third and the fifth track.
    if (group != albums.last) {
      // A group beyond the names gets an empty string and so a bare ";@album". The conditional
      // makes a temporary string, which the reference keeps alive to the end of the block.
      const std::string& name = toIndex(group) < sources->albumNames.size() ? sources->albumNames[toIndex(group)] : "";
      console.emitLine(Mark::Plain, "%s%s%s\n", ";@album", name.empty() ? "" : " ", utf8ToCp932(name).c_str());
      albums.last = group;
    }
  }
  if (const ListedSource* source = sources->of(position)) {
    for (const std::string& line : source_lines::linesFor(*source)) console.emitLine(Mark::Plain, "%s\n", line.c_str());
  }
  if (position >= 0 && toIndex(position) < sources->pins.size()) {
    for (const std::string& line : pin_lines::linesFor(sources->pins[toIndex(position)])) {
      console.emitLine(Mark::Plain, "%s\n", line.c_str());
    }
  }
}

void printDataTrackLine(Console& console, Mark mark, const char* lead, const TrackEntry& track, bool timeRight) {
  TimeText time{};
  formatDataTime(track.seconds, time);
  // printf takes a negative '*' width as left-aligned, so the sign alone picks the side.
  const int width = timeRight ? timeWidth : -timeWidth;
  // The date in quotes where it holds a blank; in a fixed buffer, as the
  // report allocates nothing.
  std::array<char, sizeof(TrackEntry::released) + 2> released{};
  // Points at the track's own field or at the local buffer, which has two bytes more for the
  // quotes.
  const char* date = track.released.data();
  if (holdsBlank(date)) {
    std::snprintf(released.data(), released.size(), "\"%s\"", date);
    date = released.data();
  }
  // Title and artist are padded inside their quotes. The widths are minimums, so a date made
  // longer by its quotes is still printed whole.
  console.emitLine(mark, "%s\"%-*s\",\"%-*s\",%*s,%-*s\n", lead, titleWidth, track.title.data(), artistWidth,
                   track.artist.data(), width, time.data(), releasedWidth, date);
}

void printColumnHeader(Console& console) {
  const OutputForm form = console.form();
  static constexpr char rule[] =
      "-----------------------------------------------------------------------------";  // 77
  if (form == OutputForm::Listing) {
    // The three leading blanks stand over the "%2d " that opens a row of the listing.
    console.emitLine(Mark::Commentable, "   %-*s %-*s %*s %*s\n", titleWidth, texts::captionTitle, artistWidth,
                     texts::captionArtist, timeWidth, texts::captionTime, timeWidth, texts::captionRunningTotal);
  } else {
    console.emitLine(Mark::Commentable, "\"%-*s\",\"%-*s\",%-*s,%-*s\n", titleWidth, texts::captionTitle, artistWidth,
                     texts::captionArtist, timeWidth, texts::captionTime, releasedWidth, texts::captionReleased);
  }
  // One ';' leads the rule in data form: an empty commentable piece, then the dashes.
  console.emitLine(Mark::Commentable, "%s", "");
  console.emitLine(Mark::Plain, "%.*s\n", form == OutputForm::Listing ? 74 : 77, rule);
}

void printTotalLine(Console& console, const char* label, int32_t seconds) {
  // 50 blanks, the label right-aligned in 6 and one blank put the time after 57 bytes in the
  // listing, provided the label has at most 6. The data form has one blank more, besides its ';'.
  console.emitLine(Mark::Commentable, "%*s%*s %s\n", console.form() == OutputForm::Listing ? 50 : 51, "", 6, label,
                   TimeString(seconds).c_str());
}

void printTrackList(Console& console, const TapePlan& plan) {
  const OutputForm form = console.form();
  printColumnHeader(console);
  int32_t total = 0;
  for (int i = 0; i < plan.trackCount; ++i) {
    const TrackEntry& track = plan.tracks[toIndex(i)];
    // Added before the row is printed, so the running time counts the row's own track: tracks of
    // 180 and 240 seconds show 180 and 420.
    total = wrapAdd32(total, track.seconds);
    const TimeString time(track.seconds);
    if (form == OutputForm::Listing) {
      const TimeString running(total);
      console.emitLine(Mark::Plain, "%2d %-*s %-*s %-*s %-*s\n", i + 1, titleWidth, track.title.data(), artistWidth,
                       track.artist.data(), timeWidth, time.c_str(), timeWidth, running.c_str());
    } else {
      // Commentable, so that in the data form this list goes out as comments and not as tracks.
      printDataTrackLine(console, Mark::Commentable, "", track, false);
    }
  }
  printTotalLine(console, texts::totalLabel, total);
  console.emitLine(Mark::Plain, "\n");
}

void printTargetLines(Console& console, const RunOptions& options, const TapePlan& plan) {
  // The text is itself the format and takes the time as its argument. The temporary TimeString
  // lives until the call returns.
  console.emitLine(Mark::Commentable, texts::targetLine, TimeString(plan.targetSeconds).c_str());
  console.emitLine(Mark::Commentable, texts::toleranceLine, TimeString(options.toleranceSeconds).c_str());
  if (options.tape.inUse()) {
    const TapeModel& tape = options.tape;
    console.emitLine(Mark::Commentable, "%s\n", tapeLine(tape).c_str());
    const SideWindow window = tapeWindow(options, plan.targetSeconds);
    const bool full = plan.targetSeconds >= tape.capacity();
    // A model can be in use without having a tape; the window is then printed with no reason
    // behind it.
    const char* why = !tape.hasTape() ? "" : full ? " (the target is the capacity)"
                                                  : " (the target is half of what all the tracks take on tape)";
    console.emitLine(Mark::Commentable, "window: %s%s\n", tapeWindowText(window).c_str(), why);
  }
  console.emitLine(Mark::Plain, "\n");
}

void noteTapeFill(Console& console, const RunOptions& options, const TapePlan& loadedPlan) {
  const TapeModel& tape = options.tape;
  if (!tape.hasTape()) return;
  const SideWindow window = tapeWindow(options, loadedPlan.targetSeconds);
  // noOptimize silences the fill note alone; the -+ note below is still considered.
  if (!options.noOptimize) {
    std::vector<int32_t> seconds;
    for (int i = 0; i < loadedPlan.trackCount; ++i) seconds.push_back(loadedPlan.tracks[toIndex(i)].seconds);
    console.note("window %s to %s: %s", clockText(window.lower).c_str(), clockText(window.upper).c_str(),
                 noteInLocale(tapeFillText(everythingFits(tape, seconds))).c_str());
  }
  // At the capacity nothing lies above the target for -+ to keep.
  if (options.plusOnly && loadedPlan.targetSeconds >= tape.capacity()) {
    console.note("%s", "-+ means nothing more with a tape: a side already never runs past its end");
  }
}

void noteTracksLongerThanASide(Console& console, const TapeModel& tape, const TapePlan& loadedPlan) {
  if (!tape.hasTape()) return;
  for (int i = 0; i < loadedPlan.trackCount; ++i) {
    const TrackEntry& track = loadedPlan.tracks[toIndex(i)];
    // The track is measured as a side of its own, so sideTapeTime gives a figure to hold against
    // the capacity. An exact fit passes. The note then shows track.seconds, not that figure.
    const int32_t one[] = {track.seconds};
    if (sideTapeTime(tape, one) <= tape.capacity()) continue;
    console.note("track %d '%s' (%s) is longer than a %s side: it can never be recorded", i + 1, track.title.data(),
                 clockText(track.seconds).c_str(), clockText(tape.capacity()).c_str());
  }
}
