/*
 * Finds an album's picture and works out where one that is not yet a file should go. albumCover
 * tries cover files on disk first, through folderCoverFile, and turns to embedded pictures when no
 * folder yields one that opens. PictureThinner keeps one embedded picture per folder in memory
 * while tracks are read. The last two functions build paths and write nothing.
 */
#include "import/album_cover.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "platform/input_file.h"

namespace fs = std::filesystem;

namespace {

// Folds ASCII letters alone and leaves other bytes as they are, which is enough because the names
// compared are plain ASCII.
std::string lower(std::string text) {
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

// The names a ripper or a library leaves its picture under, the most usual first.
constexpr std::array<const char*, 9> kCoverNames = {"cover.jpg",  "cover.jpeg",  "cover.png",
                                                    "folder.jpg", "folder.jpeg", "folder.png",
                                                    "front.jpg",  "front.jpeg",  "front.png"};

}  // namespace

std::string pictureExtension(const std::string& bytes) {
  if (bytes.compare(0, 3, "\xFF\xD8\xFF") == 0) return "jpg";
  if (bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0) return "png";
  return "";
}

std::string folderCoverFile(const std::string& folder) {
  std::error_code error;
  // An empty folder is listed as ".", but the result is joined to `folder` itself, so it stays a
  // bare "cover.jpg".
  const fs::path where = folder.empty() ? fs::path(".") : fs::path(folder);
  // One slot per known name, so the order of kCoverNames decides, not the order of the directory:
  // Cover.jpg wins over a front.png listed before it.
  std::array<std::string, kCoverNames.size()> found;
  for (fs::directory_iterator it(where, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;
    const std::string name = lower(it->path().filename().string());
    for (std::size_t i = 0; i < kCoverNames.size(); ++i) {
      // Of two names differing in case only, the first listed is as good as the other.
      if (name == kCoverNames[i] && found[i].empty()) found[i] = (fs::path(folder) / it->path().filename()).string();
    }
  }
  for (const std::string& file : found) {
    std::string reason;
    if (!file.empty() && canOpen(file, reason)) return file;
  }
  return "";
}

CoverPicture albumCover(const std::vector<ImportedTrack>& tracks, const std::vector<ImportedTrack>& others,
                        const std::string& albumFolder) {
  // An empty string would not do here, since it is the folder of a track named without one.
  std::string lastFolder = "\n";  // no folder's name
  for (const ImportedTrack& track : tracks) {
    if (track.file.empty()) continue;
    const std::string folder = fs::path(track.file).parent_path().string();
    if (folder == lastFolder) continue;
    lastFolder = folder;
    if (std::string cover = folderCoverFile(folder); !cover.empty()) return {cover, "", track.source};
  }
  if (!albumFolder.empty() && !tracks.empty()) {
    if (std::string cover = folderCoverFile(albumFolder); !cover.empty()) return {cover, "", tracks.front().source};
  }
  for (const std::vector<ImportedTrack>* list : {&tracks, &others}) {
    for (const ImportedTrack& track : *list) {
      if (track.picture) return {"", *track.picture, track.source};
    }
  }
  return {};
}

Picture PictureThinner::wanted(const std::string& audioFile) const {
  return folders_.count(fs::path(audioFile).parent_path().string()) != 0 ? Picture::Skipped : Picture::Kept;
}

void PictureThinner::thin(ImportedTrack& track) {
  if (!track.picture) return;
  // insert reports false when the folder already had a picture. Tracks without one return earlier,
  // so they never mark their folder as served.
  if (!folders_.insert(fs::path(track.file).parent_path().string()).second) track.picture.reset();
}

std::string coverBesideList(const std::string& output, const std::string& extension) {
  const fs::path list(output);
  return (list.parent_path() / (list.stem().string() + ".cover." + extension)).string();
}

std::string coverInCache(const std::string& cacheFolder, const std::string& bytes, const std::string& extension) {
  if (cacheFolder.empty()) return "";
  // FNV-1a: the same picture is one file however often it is imported.
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    // Without the cast a signed char above 0x7F would sign-extend and flip the hash's upper bits.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return (fs::path(cacheFolder) / "covers" / (std::string(hex) + "." + extension)).string();
}
