// release_lookup.h - the names of a disc's tracks from the public music
// database: its disc ID looked up (or a release named by its MBID), the
// answer cached, one release chosen, its titles, artists, date and the disc's
// place in a set given to the tracks. Fetching, caching and choosing live
// here; the TOC's own names stay wherever the lookup fails.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "import/cd_disc.h"
#include "import/import_log.h"
#include "import/imported_track.h"

struct LookupSettings {
  bool offline = false;       // the cache only
  std::optional<int> pick;    // the Nth of several releases
  std::string server;         // empty: the public service
  std::string userAgent;      // the program and its version
  // The cover-art archive's; empty: the public one, or none when `server`
  // names a mirror (which mirrors no pictures).
  std::string coverServer;
};

// Asks the user which of `count` releases to take: 1-based, or nothing for none.
using ReleaseChooser = std::function<std::optional<int>(int count)>;

// What the user typed as a choice: the number, or nothing (empty, not a
// number, out of range).
std::optional<int> releaseChosen(const std::string& answer, int count);

enum class LookupStatus { Named, Kept };  // Kept: not named, and said why

class ReleaseLookup {
 public:
  // False when this taplan-import was built without the lookup's libraries.
  static bool builtIn();

  // `ask` may be empty: then several releases need --pick.
  ReleaseLookup(LookupSettings settings, ReleaseChooser ask, ImportLog& log, std::ostream& errors);

  // --cd --lookup: `tracks` are those read from `disc` (shown as `shown`).
  // `comments` get the disc ID, the release's ID and what it is.
  LookupStatus nameDisc(const Disc& disc, const std::string& shown, std::span<ImportedTrack> tracks,
                        std::vector<std::string>& comments);
  // --release=MBID: its tracks, all its media in order, name `tracks` in order.
  LookupStatus nameFromRelease(const std::string& mbid, std::span<ImportedTrack> tracks,
                               std::vector<std::string>& comments);
  // The front cover of the release that named the tracks, from the cover-art
  // archive (and then cached), a JPEG's or PNG's bytes; "" when none was
  // named, the archive has none or it cannot be had (said why).
  std::string frontCover();

 private:
  std::optional<std::string> fetch(const std::string& key, const std::string& path, const std::string& shown,
                                   bool notFoundIsNone);

  LookupSettings settings_;
  ReleaseChooser ask_;
  ImportLog& log_;
  std::ostream& errors_;
  std::optional<std::chrono::steady_clock::time_point> lastRequest_;
  std::string named_;  // the MBID of the release that named the tracks
};
