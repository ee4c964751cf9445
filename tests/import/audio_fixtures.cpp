/*
 * Builds the audio files the import tests read by running one shell script, and hands out the
 * folder that holds them. The script works in the folder given as its first argument and stops at
 * the first command that fails. Later commands use earlier results, so their order matters:
 * varied4.wav joins a second of silence to three of noise, and the MP3s made from it start quiet
 * and last 4 seconds.
 */
#include "import/audio_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "support/test_support.h"

namespace test {

namespace {

// Every file the import tests read. Times are what a listener hears; the tags
// say which file is which.
constexpr const char* kMake = R"(set -e
cd "$1"
sox -n -r 44100 -c 2 -b 16 tone3.wav synth 3 sine 440
sox -n -r 44100 -c 2 -b 16 tone2.aiff synth 2 sine 330
sox -n -r 44100 -c 2 -b 16 silence1.wav trim 0 1
sox -n -r 44100 -c 2 -b 16 noise3.wav synth 3 whitenoise vol 0.5
sox silence1.wav noise3.wav varied4.wav
flac -s tone3.wav -o tagged.flac -T "TITLE=Tone, A" -T ARTIST=Maker -T DATE=2001-02-03
lame --quiet -b 128 tone3.wav cbr.mp3
lame --quiet -V 2 varied4.wav vbr_xing.mp3
lame --quiet -t -V 2 varied4.wav vbr_bare.mp3
oggenc -Q -t "Ogg Title" -a "Ogg Artist" -d 2003 tone3.wav -o vorbis.ogg
wavpack -q tone2.aiff -o pack.wv
opusenc --quiet --title "Opus Title" --artist "Opus Artist" --date 2004-05-06 tone2.aiff opus.opus
sox -n -r 44100 -c 2 -b 16 long.wav synth 20 pinknoise vol 0.5
flac -s long.wav -o whole.flac
head -c 200000 whole.flac > cut.flac
printf 'not audio at all\n' > text.flac
printf 'not audio at all\n' > text.mp3
mkdir album empty album/sub
flac -s tone2.aiff -o album/a.flac -T TITLE=A -T DISCNUMBER=2/2 -T TRACKNUMBER=1
flac -s tone2.aiff -o album/b.flac -T TITLE=B -T DISCNUMBER=1/2 -T TRACKNUMBER=2
flac -s tone3.wav -o album/c.flac -T TITLE=C -T DISCNUMBER=1/2 -T TRACKNUMBER=1 -T ALBUMARTIST=Band
flac -s tone3.wav -o album/z.flac
flac -s tone2.aiff -o album/.hidden.flac
flac -s tone2.aiff -o album/sub/s.flac -T TITLE=S
printf 'jpeg' > album/cover.jpg
rm silence1.wav noise3.wav long.wav
)";

}  // namespace

// A failure is reported with EXPECT because ASSERT needs a void function. The caller still gets
// the empty string and has to stop itself before building paths from it.
const std::string& audioFixtures() {
  const std::string& made = filesMadeBy(kMake);
  EXPECT_FALSE(made.empty()) << "making the audio files failed (scripts/install-deps installs the tools)";
  return made;
}

}  // namespace test
