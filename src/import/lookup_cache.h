// lookup_cache.h - the music database's answers kept on disk, so a second run
// needs no network: one file per question under $XDG_CACHE_HOME/taplan (else
// ~/.cache/taplan), each written whole or not at all. Keeps bytes; what they
// mean is the caller's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The folder, from the environment; empty when neither names an absolute one.
std::string lookupCacheFolder();

class LookupCache {
 public:
  explicit LookupCache(std::string folder) : folder_(std::move(folder)) {}
  // `key` is letters, digits, '.', '_' and '-' only (a disc ID, a release's
  // MBID with its kind); any other is never looked for nor written.
  std::optional<std::string> read(const std::string& key) const;
  // False with `reason` when it could not be kept.
  bool write(const std::string& key, const std::string& body, std::string& reason) const;

  // When any run last asked the service (the time of a file touched then), so
  // runs one after the other keep to its pace too; nothing when unknown.
  std::optional<std::filesystem::file_time_type> lastRequest() const;
  void markRequest() const;

 private:
  std::string pathOf(const std::string& key) const;
  std::string folder_;
};
