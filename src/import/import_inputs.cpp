#include "import/import_inputs.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <system_error>
#include <tuple>

#include "import/audio_file.h"
#include "import/audio_track.h"
#include "import/cue_sheet.h"
#include "import/input_file.h"
#include "import/pasted_text.h"
#include "import/playlist.h"

namespace fs = std::filesystem;

namespace {

std::string joined(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The folder's audio files in album order, then its subfolders by name when
// recursive. Hidden entries (a leading '.') are passed over, and a folder met
// again through a link is read once.
void importFolder(const std::string& folder, bool recursive, std::set<fs::path>& seen, ImportLog& log,
                  std::vector<ImportedTrack>& tracks) {
  std::error_code error;
  const fs::path real = fs::canonical(folder, error);
  if (!error && !seen.insert(real).second) {
    log.note(folder, "read already: passed over");
    return;
  }
  fs::directory_iterator it(folder, error);
  if (error) {
    log.fault(folder, error.message());
    return;
  }
  std::vector<std::string> files;
  std::vector<std::string> folders;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code ignored;
    if (it->is_directory(ignored)) {
      folders.push_back(name);
    } else if (isAudioExtension(lowerExtension(name))) {
      files.push_back(name);
    }
  }
  if (error) log.fault(folder, error.message());

  std::vector<std::pair<AudioTrack, std::string>> found;
  for (const std::string& name : files) {
    const std::string path = joined(folder, name);
    if (std::optional<AudioTrack> audio = readAudioTrack(path, path, log)) found.emplace_back(*audio, name);
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return std::tie(a.first.disc, a.first.number, a.second) < std::tie(b.first.disc, b.first.number, b.second);
  });
  for (const auto& [audio, name] : found) tracks.push_back(audio.track);

  if (!recursive) return;
  std::sort(folders.begin(), folders.end());
  for (const std::string& name : folders) importFolder(joined(folder, name), true, seen, log, tracks);
}

}  // namespace

void importInput(const std::string& input, bool recursive, ImportLog& log, std::vector<ImportedTrack>& tracks) {
  const std::size_t before = tracks.size();
  const int faultsBefore = log.faultCount();
  std::error_code error;
  const fs::file_status status = fs::status(input, error);
  if (error || !fs::exists(status)) {
    log.fault(input, error ? error.message() : "no such file or folder");
    return;
  }
  const std::string extension = lowerExtension(input);
  if (fs::is_directory(status)) {
    std::set<fs::path> seen;
    importFolder(input, recursive, seen, log, tracks);
  } else if (extension == "cue") {
    const std::vector<ImportedTrack> read = importCueSheet(input, input, log);
    tracks.insert(tracks.end(), read.begin(), read.end());
  } else if (extension == "m3u" || extension == "m3u8") {
    const std::vector<ImportedTrack> read = importPlaylist(input, input, log);
    tracks.insert(tracks.end(), read.begin(), read.end());
  } else {
    if (std::optional<AudioTrack> audio = readAudioTrack(input, input, log)) tracks.push_back(audio->track);
  }
  // Say so when an input gave nothing and nothing said why yet.
  if (tracks.size() == before && log.faultCount() == faultsBefore) {
    log.fault(input, fs::is_directory(status) ? "no audio files in this folder" : "no tracks");
  }
}

std::string importPastedList(const std::string& file, std::istream& standardInput, ImportLog& log,
                             std::vector<ImportedTrack>& tracks) {
  const std::string shown = file.empty() ? "standard input" : file;
  std::string bytes;
  if (file.empty()) {
    bytes.assign(std::istreambuf_iterator<char>(standardInput), std::istreambuf_iterator<char>());
  } else {
    std::string reason;
    const std::optional<std::string> read = readWholeFile(file, reason);
    if (!read) {
      log.fault(shown, reason);
      return shown;
    }
    bytes = *read;
  }
  const int faultsBefore = log.faultCount();
  const std::vector<ImportedTrack> read = readPastedText(bytes, shown, log);
  if (read.empty() && log.faultCount() == faultsBefore) log.fault(shown, "no track lines");
  tracks.insert(tracks.end(), read.begin(), read.end());
  return shown;
}
