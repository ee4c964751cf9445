/*
 * Keeps each answer in a file named after its key, below a folder taken from the environment.
 * Reads and writes both check the key before a path is built from it, and an empty folder name
 * turns the cache off. A failed read looks just like an answer never stored, while a failed write
 * gives a reason. The time of the last request is kept as the modification time of one more file
 * in the same store.
 */
#include "import/lookup_cache.h"

#include <cstdlib>
#include <filesystem>

#include "platform/atomic_file.h"
#include "platform/input_file.h"

namespace fs = std::filesystem;

namespace {

// A key becomes a file name, so it must not lead out of the folder: no slash is allowed, and
// refusing a leading dot rules out ".." and hidden files.
bool safeKey(const std::string& key) {
  if (key.empty() || key[0] == '.') return false;
  for (const char c : key) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

// Unset, empty and relative values all come back as empty text.
std::string absoluteOrEmpty(const char* value) {
  return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

}  // namespace

std::string lookupCacheFolder() {
  // The base directory rules: a relative $XDG_CACHE_HOME is ignored.
  const std::string xdg = absoluteOrEmpty(std::getenv("XDG_CACHE_HOME"));
  if (!xdg.empty()) return (fs::path(xdg) / "taplan").string();
  const std::string home = absoluteOrEmpty(std::getenv("HOME"));
  if (!home.empty()) return (fs::path(home) / ".cache" / "taplan").string();
  return "";
}

std::string LookupCache::pathOf(const std::string& key) const {
  // The archive's pictures are kept as their bytes, apart from the answers.
  if (key.rfind("cover-", 0) == 0) return (fs::path(folder_) / "coverart" / key).string();
  return (fs::path(folder_) / "musicbrainz" / (key + ".json")).string();
}

std::optional<fs::file_time_type> LookupCache::lastRequest() const {
  if (folder_.empty()) return std::nullopt;
  std::error_code error;
  const fs::file_time_type time = fs::last_write_time(pathOf("last-request"), error);
  // Before the first request there is no such file, which ends here as an unknown time.
  if (error) return std::nullopt;
  return time;
}

void LookupCache::markRequest() const {
  std::string reason;
  // The body is empty because only the file's time matters; lastRequest() reads it back.
  write("last-request", "", reason);  // a cache that cannot be written paces this run alone
}

std::optional<std::string> LookupCache::read(const std::string& key) const {
  if (folder_.empty() || !safeKey(key)) return std::nullopt;
  std::error_code error;
  // With the error code passed in, a missing file or an unreadable folder gives nothing instead of
  // throwing.
  if (!fs::is_regular_file(pathOf(key), error)) return std::nullopt;
  std::string reason;
  return readWholeFile(pathOf(key), reason);
}

bool LookupCache::write(const std::string& key, const std::string& body, std::string& reason) const {
  if (folder_.empty()) {
    reason = "neither $XDG_CACHE_HOME nor $HOME names a folder";
    return false;
  }
  if (!safeKey(key)) {
    reason = "not a name the cache keeps";
    return false;
  }
  std::error_code error;
  // Folders that already exist are no error, so this can run before each write.
  fs::create_directories(fs::path(pathOf(key)).parent_path(), error);
  if (error) {
    reason = error.message();
    return false;
  }
  WriteRules rules;
  // The request marker is written under the same key each time, so replacing must be allowed for
  // its time to move on.
  rules.replaceExisting = true;
  rules.keepMode = false;
  return writeFileAtomically(pathOf(key), body, rules, reason) == WriteStatus::Written;
}
