#include "report/listings.h"

#include "report/console.h"
#include "texts.h"
#include "tracklist/time_value.h"
#include "tracklist/wrapping.h"

Form formOf(const RunOptions& options) { return options.csvOutput ? Form::data : Form::listing; }

void printColumnHeader(Console& console, Form form) {
  static constexpr char rule[] =
      "-----------------------------------------------------------------------------";  // 77
  if (form == Form::listing) {
    console.emitLine(Mark::commentable, "   %-*s %-*s %*s %*s\n", 26, texts::captionTitle, 26,
                     texts::captionArtist, 8, texts::captionTime, 8, texts::captionRunningTotal);
  } else {
    console.emitLine(Mark::commentable, "\"%-*s\",\"%-*s\",%-*s,%-*s\n", 26, texts::captionTitle, 26,
                     texts::captionArtist, 8, texts::captionTime, 10, texts::captionReleased);
  }
  // One ';' leads the rule in data form: an empty commentable piece, then the dashes.
  console.emitLine(Mark::commentable, "%s", "");
  console.emitLine(Mark::plain, "%.*s\n", form == Form::listing ? 74 : 77, rule);
}

void printTrackList(Console& console, const RunOptions& options, const TapePlan& plan) {
  const Form form = formOf(options);
  printColumnHeader(console, form);
  int32_t total = 0;
  for (int16_t i = 0; i < plan.trackCount; ++i) {
    const TrackEntry& track = plan.tracks[at(i)];
    total = wrapAdd32(total, track.seconds);
    const TimeString time(track.seconds);
    if (form == Form::listing) {
      const TimeString running(total);
      console.emitLine(Mark::plain, "%2d %-*s %-*s %-*s %-*s\n", i + 1, 26, track.title.data(), 26,
                       track.artist.data(), 8, time.c_str(), 8, running.c_str());
    } else {
      console.emitLine(Mark::commentable, "\"%-*s\",\"%-*s\",%-*s,%-*s\n", 26, track.title.data(), 26,
                       track.artist.data(), 8, time.c_str(), 10, track.released.data());
    }
  }
  console.emitLine(Mark::commentable, "%*s%*s %s\n", form == Form::listing ? 50 : 51, "", 6, texts::totalLabel,
                   TimeString(total).c_str());
  console.emitLine(Mark::plain, "\n");
}

void printTargetLines(Console& console, const RunOptions& options, const TapePlan& plan) {
  console.emitLine(Mark::commentable, texts::targetLine, TimeString(plan.targetSeconds).c_str());
  console.emitLine(Mark::commentable, texts::toleranceLine, TimeString(options.toleranceSeconds).c_str());
  console.emitLine(Mark::plain, "\n");
}
