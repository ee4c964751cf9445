// tape_model.h - the real tape a plan is recorded on: its side length, the
// lead-in before the first track, the gap between two tracks and the margin
// kept free at the end. Without a side length the plan has no tape, and only
// the gaps and the lead-in (when given) count against the ordinary window.
#pragma once

#include <cstdint>

struct TapeModel {
  int16_t tapeMinutes = 0;    // --tape=C-n: n (0: no tape named)
  int32_t sideSeconds = 0;    // --side, else n/2 minutes of --tape (0: no tape)
  int32_t leadInSeconds = 0;  // --lead-in
  int32_t gapSeconds = 0;     // --gap
  int32_t marginSeconds = 0;  // --margin

  // A side is a hard end only with a tape.
  bool hasTape() const { return sideSeconds > 0; }
  // Any of the model's options given: the tape times differ from the music's.
  bool inUse() const { return hasTape() || leadInSeconds != 0 || gapSeconds != 0 || marginSeconds != 0; }
  // The most tape time a side may take.
  int64_t capacity() const { return int64_t{sideSeconds} - marginSeconds; }
  // Lead-in + music + one gap between each two tracks; an empty side takes none.
  int64_t tapeTime(int64_t musicSeconds, int trackCount) const {
    if (trackCount <= 0) return 0;
    return leadInSeconds + musicSeconds + int64_t{gapSeconds} * (trackCount - 1);
  }
};
