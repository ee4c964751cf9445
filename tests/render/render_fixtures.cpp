/*
 * Generates the audio the render tests feed in and gives them two ways to check what comes out. A
 * shell script held as a string builds tones of known pitch and length, plus inputs that must be
 * refused or fail, such as a truncated FLAC, a text file and a folder with an audio name.
 * renderSources() hands out the folder, readSound() decodes a whole file, and toneOf() estimates
 * the pitch of a stretch of it. Sources and results go through the same decoder, so their samples
 * can be compared directly.
 */
#include "render/render_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "render/sound_file.h"
#include "support/test_support.h"

namespace test {

namespace {

// Sine tones of distinct pitches and lengths with fractions of a second, at
// the rates, depths and channel counts a music folder holds. image.flac is a
// cue sheet's image: 300 Hz for 114 CD frames, 500 Hz for 150, 700 Hz for 90.
constexpr const char* kMake = R"(set -e
cd "$1"
tone() { sox -n -r "$1" -c "$2" -b "$3" "$4" synth "$5" sine "$6" vol 0.5; }
tone 44100 2 16 t440.wav 2.25 440 && flac -s t440.wav -o t440.flac && rm t440.wav
tone 44100 1 16 t660_mono.wav 1.4 660
tone 48000 2 24 t880.wav 1.7 880 && flac -s t880.wav -o t880_48k24.flac && rm t880.wav
tone 48000 2 16 t330.wav 1.3 330 && flac -s t330.wav -o t330_48k.flac && rm t330.wav
tone 48000 2 16 t520_48k.wav 0.9 520
tone 44100 2 16 t600.aiff 1.1 600
tone 44100 2 16 p1.wav 1.52 300
tone 44100 2 16 p2.wav 2.0 500
tone 44100 2 16 p3.wav 1.2 700
sox p1.wav p2.wav p3.wav image.wav && flac -s image.wav -o image.flac && rm p1.wav p2.wav p3.wav image.wav
tone 44100 2 16 t550.wav 1.8 550 && lame --quiet -b 192 t550.wav t550.mp3 && rm t550.wav
tone 44100 2 16 t770.wav 1.6 770 && oggenc -Q t770.wav -o t770.ogg && rm t770.wav
tone 48000 2 16 t990.wav 1.5 990 && opusenc --quiet t990.wav t990.opus && rm t990.wav
tone 44100 1 16 c0.wav 1.0 440
tone 44100 1 16 c1.wav 1.0 660
tone 44100 1 16 c2.wav 1.0 880
sox -n -r 44100 -c 1 -b 16 c3.wav trim 0 1
sox -M c0.wav c1.wav c2.wav c3.wav quad.wav
sox -n -r 44100 -c 2 -b 16 loud.wav synth 3 sine 1000 vol 0.9
sox -n -r 44100 -c 2 -b 16 quiet.wav synth 3 sine 400 vol 0.05
sox -n -r 44100 -c 2 -b 16 empty.wav trim 0 0
sox -n -r 44100 -c 2 -b 16 noise.wav synth 20 pinknoise vol 0.5 && flac -s noise.wav -o noise.flac && rm noise.wav
head -c 300000 noise.flac > cut.flac && rm noise.flac
printf 'not audio at all\n' > text.flac
mkdir folder.flac
)";

}  // namespace

const std::string& renderSources() {
  const std::string& made = filesMadeBy(kMake);
  // Checked on each call, so every test that asks for the sources fails with the hint, not just
  // the first.
  EXPECT_FALSE(made.empty()) << "making the audio files failed (scripts/install-deps installs sox and the encoders)";
  return made;
}

Sound readSound(const std::string& path) {
  SoundReader reader;
  std::string reason;
  Sound sound;
  if (!reader.open(path, reason)) return sound;
  sound.rate = reader.info().sampleRate;
  sound.channels = reader.info().channels;
  std::vector<float> block(static_cast<size_t>(4096 * sound.channels));
  for (int64_t got; (got = reader.read(block.data(), 4096)) > 0;) {
    // Only the frames just read are kept: the last block is usually shorter, and the rest of the
    // buffer still holds older samples.
    sound.samples.insert(sound.samples.end(), block.begin(), block.begin() + got * sound.channels);
  }
  return sound;
}

double toneOf(const Sound& sound, int64_t from, int64_t to) {
  int crossings = 0;
  for (int64_t f = from + 1; f < to; ++f) {
    // Zero counts as positive, so a sample of exactly 0 cannot be counted as two crossings.
    if ((sound.at(f - 1, 0) < 0) != (sound.at(f, 0) < 0)) ++crossings;
  }
  // A cycle crosses zero twice: 440 Hz over 99225 frames at 44100 gives about 1980 crossings, so
  // 990 cycles in 2.25 s. The range must not be empty.
  return crossings / 2.0 / (static_cast<double>(to - from) / sound.rate);
}

}  // namespace test
