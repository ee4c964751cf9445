/*
 * Checks the rewriting of a cue sheet into the form libcue accepts. Each case passes one sheet
 * through cueTextForLibcue with a fresh ImportLog, then compares the prepared text, the number of
 * messages and the number of faults. Messages and faults are counted apart, since an unknown line
 * earns a message but is no fault.
 */
#include "import/cue_text.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(CueTextForLibcue, LinesMadeAsLibcueReadsThem) {
  struct Case {
    const char* name;
    const char* sheet;
    const char* prepared;
    int notes;
    int faults = 0;
  };
  // Blank lines are dropped without a message, and five unknown lines give only four. A negative
  // INDEX 01 turns into INDEX 00 at zero, so the track stays in the sheet but has no INDEX 01,
  // while a negative INDEX 00 simply goes.
  const Case cases[] = {
      {"already right", "TRACK 01 AUDIO\n  INDEX 01 00:00:00\n", "TRACK 01 AUDIO\n  INDEX 01 00:00:00\n", 0},
      {"lower-case commands and kinds", "file \"a.wav\" wave\ntrack 01 audio\nrem date 1994\n",
       "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nREM DATE 1994\n", 0},
      {"unquoted texts of several words", "TITLE One More Time\r\nFILE my song.wav WAVE\n",
       "TITLE \"One More Time\"\r\nFILE \"my song.wav\" WAVE\n", 0},
      {"one unquoted word stays", "PERFORMER Band\nFILE a.wav WAVE\n", "PERFORMER Band\nFILE a.wav WAVE\n", 0},
      {"a quote inside is left alone", "TITLE Say \"Hi now\n", "TITLE Say \"Hi now\n", 0},
      {"quoted text keeps its case", "title \"lower case\"\n", "TITLE \"lower case\"\n", 0},
      {"unknown lines passed over", "COMMENT x\nTITLE \"t\"\n\n  \nJUNK\n", "TITLE \"t\"\n", 2},
      {"a few unknown lines named, then counted", "a\nb\nc\nd\ne\n", "", 4},
      {"a negative INDEX 00 left out", "TRACK 02 AUDIO\n  INDEX 00 -00:02:00\n  INDEX 01 00:00:00\n",
       "TRACK 02 AUDIO\n  INDEX 01 00:00:00\n", 1, 1},
      {"a negative INDEX 01 read as none", "TRACK 02 AUDIO\n  INDEX 01 00:-1:00\n",
       "TRACK 02 AUDIO\n  INDEX 00 00:00:00\n", 1, 1},
      {"a CD+G track is a data track", "TRACK 01 AUDIO\ntrack 02 cdg\n", "TRACK 01 AUDIO\nTRACK 02 MODE1/2352\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream messages;
    ImportLog log(messages);
    EXPECT_EQ(cueTextForLibcue(c.sheet, "x.cue", log), c.prepared);
    int notes = 0;
    // Counts line ends, which works because each message takes exactly one line.
    for (char ch : messages.str()) notes += ch == '\n' ? 1 : 0;
    EXPECT_EQ(notes, c.notes) << messages.str();
    EXPECT_EQ(log.faultCount(), c.faults);
  }
}

}  // namespace
