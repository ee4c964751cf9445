// release_answer.h - what the music database's web service answers, in its
// JSON form, read into releases: a disc ID's list of releases, or one release.
// The one file pair that sees the JSON library; fetching is release_lookup's.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ReleaseTrack {
  std::string title;   // UTF-8
  std::string artist;  // its credit, or the release's
};

struct ReleaseMedium {
  int position = 0;                 // 1-based, in the set
  std::vector<std::string> discIds;  // the disc IDs the service knows for it
  std::vector<ReleaseTrack> tracks;
};

struct Release {
  std::string id;  // the release's MBID
  std::string title, artist, date, country, label;
  std::vector<ReleaseMedium> media;
};

// A disc ID's answer: its releases (none is a list of none), or nothing with
// `error` when the body is not that answer.
std::optional<std::vector<Release>> readDiscIdAnswer(const std::string& body, std::string& error);
// A release's answer.
std::optional<Release> readReleaseAnswer(const std::string& body, std::string& error);
