/*
 * Turns one audio file into a track or a bare playing time. Both go through readFacts, which takes
 * tags and length from a single open file, recounts MPEG frames when asked and refuses a FLAC that
 * ends early. readAudioTrack then applies the tag fallbacks and the length limit. A track read
 * with MpegTiming::Later carries framesToCount until countMpegFrames opens the file again and
 * settles its seconds. Failures travel as an empty optional with a reason string.
 */
#include "import/audio_track.h"

#include "import/audio_file.h"
#include "import/field_fitting.h"
#include "import/flac_end.h"
#include "import/mpeg_length.h"
#include "platform/input_file.h"
#include "import/text_decoding.h"
#include "platform/message_catalogue.h"

namespace {

std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Half the rate is added to round to the nearest second: 66150 samples at 44100 give (66150 +
// 22050) / 44100 = 2. A rate of 0 gives 0 instead of a division by zero.
std::string formatSeconds(uint64_t samples, uint32_t rate) {
  return minutesAndSeconds(static_cast<int32_t>(rate > 0 ? (samples + rate / 2) / rate : 0));
}

bool isMpeg(const std::string& format) { return format == "mp3" || format == "mp2"; }

std::optional<int64_t> countedMilliseconds(const InputFile& file, std::string& reason) {
  std::string why;
  const std::optional<int64_t> counted = mpegMilliseconds(file, why);
  if (!counted) reason = inNotesLanguage("not an audio file this program reads (%s)", why.c_str());
  return counted;
}

// TagLib's facts with the length corrected where the header cannot be trusted,
// all from one read-only open of the file.
std::optional<AudioFacts> readFacts(const std::string& path, MpegTiming timing, std::string& reason,
                                    Picture picture = Picture::Skipped) {
  InputFile file;
  if (!file.open(path, reason)) return std::nullopt;
  std::optional<AudioFacts> facts = readAudioFile(file, path, reason, picture == Picture::Kept);
  if (facts && isMpeg(facts->format) && timing == MpegTiming::Now) {
    // TagLib times a file without a Xing or VBRI header by its first frame.
    const std::optional<int64_t> counted = countedMilliseconds(file, reason);
    // There is no falling back to TagLib's length: an MPEG file whose frames cannot be counted is
    // refused.
    if (!counted) return std::nullopt;
    facts->milliseconds = *counted;
  }
  if (facts && facts->format == "flac") {
    // This check does not depend on `timing`. When flacExtent gives nothing, the file is accepted
    // with the length it states.
    if (const std::optional<FlacExtent> extent = flacExtent(file)) {
      // In a whole file the last frame ends at the promised sample.
      if (extent->presentSamples < extent->promisedSamples) {
        reason = "cut short: the audio stops at " + formatSeconds(extent->presentSamples, extent->sampleRate) +
                 " of " + formatSeconds(extent->promisedSamples, extent->sampleRate);
        return std::nullopt;
      }
    }
  }
  return facts;
}

}  // namespace

// A leading dot starts no extension: ".hidden" stays whole, while "a.b.flac" gives "a.b".
std::string fileStem(const std::string& path) {
  const std::string name = baseName(path);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string lowerExtension(const std::string& path) {
  const std::string name = baseName(path);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return {};
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) {
    // Only ASCII letters change, so the bytes of UTF-8 characters pass through untouched.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

std::optional<int64_t> playingTime(const std::string& path, std::string& reason) {
  const std::optional<AudioFacts> facts = readFacts(path, MpegTiming::Now, reason);
  if (!facts) return std::nullopt;
  return facts->milliseconds;
}

std::optional<AudioTrack> readAudioTrack(const std::string& path, const std::string& shown, ImportLog& log,
                                         MpegTiming timing, Picture picture) {
  std::string fault;
  // Passing `fault` picks the overload that does not log, so the reason is logged once, here.
  std::optional<AudioTrack> audio = readAudioTrack(path, shown, log, timing, fault, picture);
  if (!audio) log.fault(shown, fault);
  return audio;
}

std::optional<AudioTrack> readAudioTrack(const std::string& path, const std::string& shown, ImportLog& log,
                                         MpegTiming timing, std::string& fault, Picture picture) {
  std::optional<AudioFacts> facts = readFacts(path, timing, fault, picture);
  if (!facts) return std::nullopt;
  AudioTrack audio;
  ImportedTrack& track = audio.track;
  track.source = shown;
  track.file = path;
  // The fallback is taken from `path`: "/m/01 Song.flac" gives "01 Song". titleTagged below
  // records which case it was.
  track.title = facts->title.empty() ? fileStem(path) : facts->title;
  track.artist = facts->artist.empty() ? facts->albumArtist : facts->artist;
  track.album = facts->album;
  track.date = releaseDate(facts->date);
  // An unusable date costs the track only its date, with a note; a file without one gets no note.
  if (track.date.empty() && !facts->date.empty()) {
    log.note(shown, inNotesLanguage("date '%s' is neither YYYY-MM-DD nor YYYY: left out", facts->date.c_str()));
  }
  const int64_t seconds = roundedSeconds(facts->milliseconds);
  // Checked before the narrowing to 32 bits. With MpegTiming::Later this tests the estimate, so
  // countMpegFrames repeats the check on the counted length.
  if (seconds > longestTrackSeconds) {
    fault = tooLongForADataFile(seconds);
    return std::nullopt;
  }
  track.seconds = static_cast<int32_t>(seconds);
  track.framesToCount = timing == MpegTiming::Later && isMpeg(facts->format);
  audio.disc = facts->disc;
  track.disc = facts->disc;
  audio.number = facts->track;
  audio.titleTagged = !facts->title.empty();
  // The bytes are moved out of `facts`, so nothing may read facts->picture after this. Without a
  // picture the pointer stays unset.
  if (!facts->picture.empty()) track.picture = std::make_shared<const std::string>(std::move(facts->picture));
  return audio;
}

// A settled track returns true without touching its file, so a repeated call does no harm. On
// failure the estimate and the flag both stay as they were.
bool countMpegFrames(ImportedTrack& track, ImportLog& log) {
  if (!track.framesToCount) return true;
  InputFile file;
  std::string reason;
  std::optional<int64_t> counted;
  // Opening and counting both report through `reason`, so the single test below covers either
  // failure.
  if (file.open(track.file, reason)) counted = countedMilliseconds(file, reason);
  if (!counted) {
    log.fault(track.source, reason);
    return false;
  }
  const int64_t seconds = roundedSeconds(*counted);
  if (seconds > longestTrackSeconds) {
    log.fault(track.source, tooLongForADataFile(seconds));
    return false;
  }
  track.seconds = static_cast<int32_t>(seconds);
  track.framesToCount = false;
  return true;
}
