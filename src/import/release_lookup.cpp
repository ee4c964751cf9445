/*
 * Names tracks from the music database and fetches the cover of the release that named them.
 * nameDisc works from a disc's table of contents and nameFromRelease from a given ID; both get a
 * body through fetch, have it parsed, store it in the cache and only then change the tracks. A
 * lookup that fails returns Kept and leaves the tracks as they were, with the cause logged.
 * Success stores the release's ID in named_, which frontCover needs, so it has to be called after
 * one of the two.
 */
#include "import/release_lookup.h"

#include <charconv>
#include <filesystem>
#include <cstdlib>
#include <thread>

#include "import/album_cover.h"
#include "import/disc_id.h"
#include "import/field_fitting.h"
#include "import/http_client.h"
#include "import/lookup_cache.h"
#include "import/release_answer.h"
#include "platform/message_catalogue.h"

namespace {

constexpr const char* kPublicServer = "https://musicbrainz.org";
constexpr const char* kPublicCoverServer = "https://coverartarchive.org";
// The service asks for at most one request a second from a client.
constexpr auto kPause = std::chrono::seconds(1);
constexpr long kTimeoutMilliseconds = 10000;
// A TOC's LBA counts the two seconds before the program area's start.
constexpr int64_t kPregapFrames = 150;
constexpr const char* kKept = "the disc's own names kept";

// The test's server need not wait ten seconds to show a timeout.
long timeoutMilliseconds() {
  // The variable counts only when all of it is a positive number: "500" gives 500, while "0", "5s"
  // or an empty value falls back to the default.
  const char* value = std::getenv("TAPLAN_LOOKUP_TIMEOUT_MS");
  if (value == nullptr) return kTimeoutMilliseconds;
  long parsed = 0;
  const char* end = value + std::char_traits<char>::length(value);
  const auto [ptr, ec] = std::from_chars(value, end, parsed);
  return ec == std::errc() && ptr == end && parsed > 0 ? parsed : kTimeoutMilliseconds;
}

// Whole seconds are shown as such: 10000 gives "10 s", 1500 gives "1500 ms".
std::string seconds(long milliseconds) {
  return milliseconds % 1000 == 0 ? std::to_string(milliseconds / 1000) + " s"
                                  : std::to_string(milliseconds) + " ms";
}

// The disc ID's table of contents: every track up to the last audio one,
// whose end is the lead-out. A data session after it ends the audio there:
// on a disc its track's frames already stop short of the gap before the data
// session; an image holds no such gap.
std::optional<DiscToc> tocOf(const Disc& disc) {
  // Only data tracks at the end are dropped. Audio, audio, data gives 2; data, audio also gives 2,
  // because the data track there comes before the last audio one and stays in the table.
  std::size_t end = disc.tracks.size();
  while (end > 0 && !disc.tracks[end - 1].audio) --end;
  if (end == 0) return std::nullopt;
  DiscToc toc;
  toc.first = disc.tracks.front().number;
  toc.last = disc.tracks[end - 1].number;
  for (std::size_t i = 0; i < end; ++i) toc.starts.push_back(disc.tracks[i].start + kPregapFrames);
  // The lead-out is the end of the last audio track, with the same offset as the starts: a track
  // at 200000 with 15000 frames gives 215150.
  toc.leadOut = disc.tracks[end - 1].start + disc.tracks[end - 1].frames + kPregapFrames;
  return toc;
}

std::size_t trackCount(const Release& release) {
  std::size_t count = 0;
  for (const ReleaseMedium& medium : release.media) count += medium.tracks.size();
  return count;
}

// The medium that is this disc: the one the service lists its ID under, else
// the first with as many tracks, else the first.
const ReleaseMedium* mediumOf(const Release& release, const std::string& discId, std::size_t tracks) {
  // An ID match on any medium comes before a match by track count, so all media are searched for
  // the ID first. The pointer returned points into `release`, and is null only when it has no
  // media.
  for (const ReleaseMedium& medium : release.media) {
    for (const std::string& id : medium.discIds) {
      if (id == discId) return &medium;
    }
  }
  for (const ReleaseMedium& medium : release.media) {
    if (medium.tracks.size() == tracks) return &medium;
  }
  return release.media.empty() ? nullptr : &release.media.front();
}

// Makes one line for the list of choices, leaving out empty parts, such as "Title / Artist, GB,
// 1999, Label, 12 tracks".
std::string describe(const Release& release, std::size_t tracks) {
  std::string line = (release.title.empty() ? "(no title)" : release.title) + " / " +
                     (release.artist.empty() ? "(no artist)" : release.artist);
  for (const std::string* part : {&release.country, &release.date, &release.label}) {
    if (!part->empty()) line += ", " + *part;
  }
  return line + ", " + std::to_string(tracks) + (tracks == 1 ? " track" : " tracks");
}

// An empty field in the release leaves the track's own value alone, so a sparse answer never
// blanks a name. The date is judged after releaseDate has handled it, not as the service wrote it.
void nameTrack(ImportedTrack& track, const ReleaseTrack& named, const Release& release) {
  if (!named.title.empty()) track.title = named.title;
  if (!named.artist.empty()) track.artist = named.artist;
  if (!release.title.empty()) track.album = release.title;
  const std::string date = releaseDate(release.date);
  if (!date.empty()) track.date = date;
}

// `medium` is null when a whole release named the tracks; no disc of the set can be given then. A
// release of one medium gets no "disc 1 of 1" either.
void addReleaseComments(const Release& release, const ReleaseMedium* medium, std::vector<std::string>& comments) {
  comments.push_back(inNotesLanguage("release ID %s", release.id.c_str()));
  std::string what =
      inNotesLanguage("release: %s", (release.title + (release.artist.empty() ? "" : " / " + release.artist)).c_str());
  if (!release.date.empty()) what += ", " + release.date;
  if (medium != nullptr && release.media.size() > 1) {
    what += inNotesLanguage(", disc %d of %zu", medium->position, release.media.size());
  }
  comments.push_back(what);
}

}  // namespace

bool ReleaseLookup::builtIn() { return true; }

// Blanks around the number are allowed. With a count of 3, " 2\n" gives 2, while "0", "4", "2a"
// and a bare line end give nothing.
std::optional<int> releaseChosen(const std::string& answer, int count) {
  std::size_t begin = answer.find_first_not_of(" \t");
  std::size_t end = answer.find_last_not_of(" \t\r\n");
  if (begin == std::string::npos || end == std::string::npos) return std::nullopt;
  int value = 0;
  const auto [ptr, ec] = std::from_chars(answer.data() + begin, answer.data() + end + 1, value);
  if (ec != std::errc() || ptr != answer.data() + end + 1 || value < 1 || value > count) return std::nullopt;
  return value;
}

ReleaseLookup::ReleaseLookup(LookupSettings settings, ReleaseChooser ask, ImportLog& log, std::ostream& errors)
    : settings_(std::move(settings)), ask_(std::move(ask)), log_(log), errors_(errors) {
  // Has to come before `server` gets its default: afterwards a mirror could no longer be told from
  // the public service, and would be given the public cover server. Slashes at the end of either
  // address are taken off below because the request paths begin with one.
  if (settings_.coverServer.empty() && settings_.server.empty()) settings_.coverServer = kPublicCoverServer;
  if (settings_.server.empty()) settings_.server = kPublicServer;
  while (!settings_.coverServer.empty() && settings_.coverServer.back() == '/') settings_.coverServer.pop_back();
  while (!settings_.server.empty() && settings_.server.back() == '/') settings_.server.pop_back();
}

// The answer's body from the cache, else from the service (and then kept);
// nothing when there is none, said why. A 404 is an answer of no release
// where `notFoundIsNone`.
std::optional<std::string> ReleaseLookup::fetch(const std::string& key, const std::string& path,
                                                const std::string& shown, bool notFoundIsNone) {
  const LookupCache cache(lookupCacheFolder());
  // A cached answer returns at once, before the offline check and the waiting, so it costs no
  // request and works with --offline.
  if (std::optional<std::string> kept = cache.read(key)) return kept;
  if (settings_.offline) {
    log_.fault(shown, "no answer for it in the cache (--offline): " + std::string(kKept));
    return std::nullopt;
  }
  // Counted from the last answer's end, so the server never sees two
  // requests less than a second apart: this run's, or another's just before.
  if (lastRequest_) std::this_thread::sleep_until(*lastRequest_ + kPause);
  if (const auto before = cache.lastRequest()) {
    // A file's time is the kernel's coarse clock, some milliseconds behind.
    const auto pause = kPause + std::chrono::milliseconds(50);
    const auto wait = *before + pause - std::filesystem::file_time_type::clock::now();
    // With a mark 400 ms old, the wait is 1050 - 400 = 650 ms. A wait longer than the pause means
    // the mark lies in the future, as after a clock was set back, and is ignored instead of slept
    // through.
    if (wait > std::chrono::seconds(0) && wait <= pause) std::this_thread::sleep_for(wait);
  }
  const long timeout = timeoutMilliseconds();
  const HttpAnswer answer = httpGet(settings_.server + path, settings_.userAgent, timeout);
  // Noted before the answer is looked at, so a failed request also holds back the next one. The
  // steady clock serves this object, the cache's mark other runs.
  lastRequest_ = std::chrono::steady_clock::now();
  cache.markRequest();
  if (!answer.reached) {
    log_.fault(shown, answer.timedOut
                          ? "no answer from " + settings_.server + " within " + seconds(timeout) + ": " + kKept
                          : "cannot reach " + settings_.server + " (" + answer.error + "): " + kKept);
    return std::nullopt;
  }
  std::string body = answer.body;
  if (answer.status == 404 && notFoundIsNone) {
    // Stands in for an answer with an empty list, so nameDisc can parse and cache it like any
    // other.
    body = "{\"releases\":[]}";
  } else if (answer.status != 200) {
    log_.fault(shown, settings_.server + " answered HTTP " + std::to_string(answer.status) +
                          (answer.status == 404 ? " (no such release)" : answer.status == 503 ? " (busy)" : "") +
                          ": " + kKept);
    return std::nullopt;
  }
  // Not stored here: the callers write it to the cache once it has parsed, so a body that cannot
  // be read is not kept.
  return body;
}

// Works out the disc ID, gets its releases, settles on one and names the tracks by their numbers
// on the disc. `tracks` is not touched before the release and its medium are settled, so every
// return of Kept leaves the names as they came.
LookupStatus ReleaseLookup::nameDisc(const Disc& disc, const std::string& shown, std::span<ImportedTrack> tracks,
                                     std::vector<std::string>& comments) {
  const std::optional<DiscToc> toc = tocOf(disc);
  std::string error;
  const std::optional<std::string> id = toc ? discIdOf(*toc, error) : std::nullopt;
  if (!id) {
    log_.fault(shown, "no disc ID: " + (toc ? error : std::string("no audio tracks")) + ": " + kKept);
    return LookupStatus::Kept;
  }
  // Added before the lookup, so the notes hold the disc ID even when no release is found.
  comments.push_back(inNotesLanguage("disc ID %s", id->c_str()));
  const std::string key = "discid-" + *id;
  const std::optional<std::string> body =
      fetch(key, "/ws/2/discid/" + *id + "?inc=artist-credits+labels+recordings&cdstubs=no&fmt=json", shown, true);
  if (!body) return LookupStatus::Kept;
  const std::optional<std::vector<Release>> releases = readDiscIdAnswer(*body, error);
  if (!releases) {
    log_.fault(shown, "the music database's answer for disc ID " + *id + " cannot be read (" + error + "): " + kKept);
    return LookupStatus::Kept;
  }
  std::string reason;
  // Written only when the cache has no such entry, so an answer that came from the cache is not
  // written back. A failed write is just a note; the names are still given.
  if (!LookupCache(lookupCacheFolder()).read(key) && !LookupCache(lookupCacheFolder()).write(key, *body, reason)) {
    log_.note(shown, "the answer is not cached: " + reason);
  }
  if (releases->empty()) {
    log_.note(shown, "no release in the music database for disc ID " + *id + ": " + kKept);
    return LookupStatus::Kept;
  }

  // A single release is taken without asking; `pick` and `ask_` matter only when there are
  // several.
  std::size_t chosen = 0;
  if (releases->size() > 1) {
    const int count = static_cast<int>(releases->size());
    errors_ << "taplan-import: " << shownInMessage(shown) << ": " << count << " releases for disc ID " << *id << ":\n";
    // The list is written even when `pick` is already set. Its numbers start at 1, as `pick` does,
    // and the track count shown is that of the medium that would be used.
    for (std::size_t i = 0; i < releases->size(); ++i) {
      const ReleaseMedium* medium = mediumOf((*releases)[i], *id, tracks.size());
      errors_ << "  " << i + 1 << ". "
              << shownInMessage(describe((*releases)[i], medium != nullptr ? medium->tracks.size() : 0)) << "\n";
    }
    std::optional<int> pick = settings_.pick;
    if (pick && *pick > count) {
      log_.fault(shown, "--pick=" + std::to_string(*pick) + ", but there are " + std::to_string(count) +
                            " releases: " + kKept);
      return LookupStatus::Kept;
    }
    if (!pick && ask_) pick = ask_(count);
    if (!pick) {
      log_.note(shown, std::string(ask_ ? "none chosen" : "choose one with --pick=N") + ": " + kKept);
      return LookupStatus::Kept;
    }
    chosen = static_cast<std::size_t>(*pick - 1);
  }
  const Release& release = (*releases)[chosen];
  const ReleaseMedium* medium = mediumOf(release, *id, tracks.size());
  if (medium == nullptr) {
    log_.fault(shown, "the release " + release.id + " lists no media: " + kKept);
    return LookupStatus::Kept;
  }
  // The count comes from the table of contents, so data tracks at the end are not in it: first 1
  // and last 12 make 12. A difference is noted but does not stop the naming.
  if (medium->tracks.size() != static_cast<std::size_t>(toc->last - toc->first + 1)) {
    log_.note(shown, "the release's disc has " + std::to_string(medium->tracks.size()) + " tracks, this one " +
                         std::to_string(toc->last - toc->first + 1) + ": named by their place");
  }
  for (ImportedTrack& track : tracks) {
    // The place comes from the track's number on the disc, not from its index in `tracks`, so a
    // selection of tracks still gets the right names. With a first track of 1, track 5 has place
    // 4, the fifth title. A track beyond the medium's list keeps its own name.
    const int place = track.discTrack - toc->first;
    if (place < 0 || static_cast<std::size_t>(place) >= medium->tracks.size()) continue;
    nameTrack(track, medium->tracks[static_cast<std::size_t>(place)], release);
    // For a release of one medium the track's disc number is left as it is.
    if (release.media.size() > 1) track.disc = medium->position;
  }
  addReleaseComments(release, medium, comments);
  // Set only once the tracks are named, so a failed lookup gives frontCover no new release to ask
  // for.
  named_ = release.id;
  return LookupStatus::Named;
}

// Names the inputs in order from one release, with no disc to compare with. A 404 is a fault here,
// because the user asked for this very release.
LookupStatus ReleaseLookup::nameFromRelease(const std::string& mbid, std::span<ImportedTrack> tracks,
                                            std::vector<std::string>& comments) {
  const std::string shown = "--release=" + mbid;
  const std::string key = "release-" + mbid;
  const std::optional<std::string> body =
      fetch(key, "/ws/2/release/" + mbid + "?inc=artist-credits+labels+recordings+discids&fmt=json", shown, false);
  if (!body) return LookupStatus::Kept;
  std::string error;
  const std::optional<Release> release = readReleaseAnswer(*body, error);
  if (!release) {
    log_.fault(shown, "the music database's answer cannot be read (" + error + "): the tracks' own names kept");
    return LookupStatus::Kept;
  }
  std::string reason;
  if (!LookupCache(lookupCacheFolder()).read(key) && !LookupCache(lookupCacheFolder()).write(key, *body, reason)) {
    log_.note(shown, "the answer is not cached: " + reason);
  }
  // Runs the media together into one list: with discs of 10 and 8 tracks, the eleventh input gets
  // the second disc's first title. The pointers point into `release`, which outlives the loop
  // below.
  std::vector<const ReleaseTrack*> named;
  for (const ReleaseMedium& medium : release->media) {
    for (const ReleaseTrack& track : medium.tracks) named.push_back(&track);
  }
  if (named.size() != tracks.size()) {
    log_.note(shown, "the release has " + std::to_string(trackCount(*release)) + " tracks, the inputs " +
                         std::to_string(tracks.size()) + ": named by their place");
  }
  // Stops at the shorter of the two, so surplus inputs keep their names. Unlike nameDisc, this
  // sets no disc number.
  for (std::size_t i = 0; i < tracks.size() && i < named.size(); ++i) nameTrack(tracks[i], *named[i], *release);
  addReleaseComments(*release, nullptr, comments);
  named_ = release->id;
  return LookupStatus::Named;
}

// Problems here are notes, not faults, and give "": the tracks already have their names and only
// the picture is lacking.
std::string ReleaseLookup::frontCover() {
  if (named_.empty() || settings_.coverServer.empty()) return "";
  const LookupCache cache(lookupCacheFolder());
  const std::string key = "cover-" + named_;
  const std::string shown = "release " + named_;
  if (std::optional<std::string> kept = cache.read(key)) return *kept;
  if (settings_.offline) {
    log_.note(shown, "no front cover in the cache (--offline): the list names none");
    return "";
  }
  // The archive answers with a redirect to where the picture is kept.
  const long timeout = timeoutMilliseconds();
  // This request neither waits for nor updates lastRequest_, which spaces out the calls fetch
  // makes to the database.
  const HttpAnswer answer =
      httpGet(settings_.coverServer + "/release/" + named_ + "/front", settings_.userAgent, timeout, true);
  if (!answer.reached) {
    log_.note(shown, (answer.timedOut ? "no answer from " + settings_.coverServer + " within " + seconds(timeout)
                                      : "cannot reach " + settings_.coverServer + " (" + answer.error + ")") +
                         ": no front cover");
    return "";
  }
  if (answer.status == 404) {
    log_.note(shown, "the cover-art archive holds no front cover for it");
    return "";
  }
  // The bytes are checked before they are cached, so an error page sent with status 200 is not
  // kept as a cover.
  if (answer.status != 200 || pictureExtension(answer.body).empty()) {
    log_.note(shown, answer.status != 200
                         ? settings_.coverServer + " answered HTTP " + std::to_string(answer.status) + ": no front cover"
                         : "the front cover from " + settings_.coverServer + " is no JPEG or PNG: not taken");
    return "";
  }
  std::string reason;
  if (!cache.write(key, answer.body, reason)) log_.note(shown, "the front cover is not cached: " + reason);
  return answer.body;
}
