/*
 * Turns a disc into tracks for the importer. importDisc reads the disc, turns a failed reading
 * into a fault and an outcome, and passes a good one to discTracks, which sorts out unusable
 * tracks and fills in the texts. The caller's `tracks` and `read` change only on success, while
 * `shown` is set in every case.
 */
#include "import/disc_tracks.h"

#include "import/field_fitting.h"
#include "platform/message_catalogue.h"

namespace {

constexpr int64_t kFramesPerSecond = 75;

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

std::vector<ImportedTrack> discTracks(const Disc& disc, const std::string& shown, ImportLog& log) {
  std::vector<ImportedTrack> tracks;
  const auto found = disc.text.find(0);
  // Entry 0 holds the texts of the whole disc, the others those of the track with that number.
  const DiscText whole = found != disc.text.end() ? found->second : DiscText{};
  if (!disc.textNote.empty()) log.note(shown, disc.textNote);
  for (const DiscTrack& t : disc.tracks) {
    const std::string name = inNotesLanguage("%s: track %s", shown.c_str(), twoDigits(t.number).c_str());
    // Comes before the fault test, so a data track gets a note even when it carries a fault.
    if (!t.audio) {
      log.note(name, "a data track: left out");
      continue;
    }
    if (!t.fault.empty()) {
      log.fault(name, t.fault);
      continue;
    }
    if (!t.note.empty()) log.note(name, t.note);
    // To the nearest second, as every length the importer reads.
    const int64_t seconds = (t.frames * 1000 + 37500) / (kFramesPerSecond * 1000);
    // 37 frames give (37000 + 37500) / 75000 = 0 and are left out; 38 give 75500 / 75000 = 1 and
    // stay.
    if (seconds == 0) {
      log.fault(name, "left out: shorter than half a second");
      continue;
    }
    // Checked while still 64 bits wide, before the narrowing cast below.
    if (seconds > longestTrackSeconds) {
      log.fault(name, tooLongForADataFile(seconds));
      continue;
    }
    const auto text = disc.text.find(t.number);
    const DiscText own = text != disc.text.end() ? text->second : DiscText{};
    ImportedTrack track;
    track.source = name;
    // A missing title becomes "Track 07", not the disc's title. The artist stays empty when
    // neither track nor disc names one.
    track.title = own.title.empty() ? "Track " + twoDigits(t.number) : own.title;
    track.artist = own.performer.empty() ? whole.performer : own.performer;
    track.album = whole.title;
    track.date = releaseDate(disc.date);
    track.seconds = static_cast<int32_t>(seconds);
    track.discTrack = t.number;
    tracks.push_back(track);
  }
  return tracks;
}

DiscOutcome importDisc(const std::string& source, ImportLog& log, std::vector<ImportedTrack>& tracks,
                       std::string& shown, Disc* read) {
  const DiscReading reading = readDisc(source);
  shown = reading.device;
  switch (reading.status) {
    case DiscReading::Status::Read:
      break;
    case DiscReading::Status::NotBuiltIn:
      log.fault(shown, reading.reason);
      return DiscOutcome::NotBuiltIn;
    case DiscReading::Status::NoDrive:
    case DiscReading::Status::Unreadable:
      log.fault(shown, reading.reason);
      return DiscOutcome::Unreadable;
  }
  const std::vector<ImportedTrack> found = discTracks(reading.disc, shown, log);
  // Also reached when every track was left out above, each with its own message.
  if (found.empty()) {
    log.fault(shown, "no audio tracks on this disc");
    return DiscOutcome::Unreadable;
  }
  tracks.insert(tracks.end(), found.begin(), found.end());
  if (read != nullptr) *read = reading.disc;
  return DiscOutcome::Read;
}
