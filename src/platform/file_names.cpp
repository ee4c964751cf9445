#include "platform/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "platform/shift_jis.h"
#include "platform/text_encoding.h"

namespace {

using Kind = PathKind;

Kind kindOf(const std::string& path) { return pathKind(path); }

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 0x20) : c; }

// The parts of a path between its slashes, empty ones left out.
std::vector<std::string> partsOf(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The entries of `folder` equal to `name` without regard to case, in byte order.
std::vector<std::string> entriesLike(const std::string& folder, const std::string& name) {
  std::vector<std::string> found;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return found;  // a folder that may be entered but not listed
  while (const dirent* entry = ::readdir(dir)) {
    if (sameNameIgnoringCase(name, entry->d_name)) found.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end());
  return found;
}

// The part-by-part lookup, depth first. A folder already searched from the
// same part on without finding a file is not searched again, so folders that
// match twice over (or link back to themselves) cost no more than once each.
class Lookup {
 public:
  Lookup(const std::string& typed, const std::string& upperCased)
      : typed_(partsOf(typed)), upper_(partsOf(upperCased)) {}

  std::optional<std::string> from(const std::string& folder, size_t index) {
    if (index >= typed_.size() || typed_.size() != upper_.size()) return std::nullopt;
    std::vector<std::string> tried;
    for (const std::string& name : {typed_[index], upper_[index]}) {
      if (std::find(tried.begin(), tried.end(), name) != tried.end()) continue;
      tried.push_back(name);
      if (auto found = attempt(folder, index, name)) return found;
    }
    for (const std::string& name : entriesLike(folder, typed_[index])) {
      if (std::find(tried.begin(), tried.end(), name) != tried.end()) continue;
      if (auto found = attempt(folder, index, name)) return found;
    }
    return std::nullopt;
  }

  // The first path of the lookup that exists but is a folder.
  const std::optional<std::string>& firstFolder() const { return firstFolder_; }

 private:
  std::optional<std::string> attempt(const std::string& folder, size_t index, const std::string& name) {
    const std::string path = folder + name;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    const bool folderHere = S_ISDIR(info.st_mode);
    if (index + 1 == typed_.size()) {
      if (!folderHere) return path;
      if (!firstFolder_) firstFolder_ = path;
      return std::nullopt;
    }
    if (!folderHere) return std::nullopt;
    const auto key = std::make_tuple(info.st_dev, info.st_ino, index + 1);
    if (searched_.count(key) != 0) return std::nullopt;
    searched_.insert(key);
    return from(path + "/", index + 1);
  }

  std::vector<std::string> typed_;
  std::vector<std::string> upper_;
  std::set<std::tuple<dev_t, ino_t, size_t>> searched_;
  std::optional<std::string> firstFolder_;
};

}  // namespace

PathKind pathKind(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return PathKind::Missing;
  return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::File;
}

bool sameNameIgnoringCase(const std::string& name, const std::string& entry) {
  if (name == entry) return true;
  if (name.size() != entry.size()) return false;
  if (isValidUtf8(name)) {
    // No byte of a UTF-8 character beyond ASCII is ever an ASCII letter.
    for (size_t i = 0; i < name.size(); ++i) {
      if (upper(static_cast<unsigned char>(name[i])) != upper(static_cast<unsigned char>(entry[i]))) return false;
    }
    return true;
  }
  for (size_t i = 0; i < name.size(); ++i) {
    const auto x = static_cast<unsigned char>(name[i]);
    const auto y = static_cast<unsigned char>(entry[i]);
    if (isLeadByte(x)) {
      // ア and ヂ differ only in a second byte that looks like a letter.
      if (x != y || i + 1 >= name.size() || name[i + 1] != entry[i + 1]) return false;
      ++i;
    } else if (upper(x) != upper(y)) {
      return false;
    }
  }
  return true;
}

std::string resolveDataFileName(const std::string& typed, const std::string& upperCased) {
  if (typed.empty()) return upperCased;
  if (kindOf(typed) == Kind::File) return typed;
  if (kindOf(upperCased) == Kind::File) return upperCased;
  Lookup lookup(typed, upperCased);
  const bool absolute = typed[0] == '/';
  // A name ending in '/' names a folder, never a data file: not looked up.
  if (typed.back() != '/') {
    if (auto found = lookup.from(absolute ? "/" : "", 0)) return *found;
  }
  if (exists(typed)) return typed;
  if (exists(upperCased)) return upperCased;
  return lookup.firstFolder().value_or(upperCased);
}

namespace {

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

FileHome homeOfFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    return {FileHome::Kind::WorkingFolder, ""};
  }
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      const std::string target = real;
      std::free(real);
      return {FileHome::Kind::BesideLinkTarget, folderOf(target)};
    }
  }
  return {FileHome::Kind::Beside, folderOf(path)};
}
