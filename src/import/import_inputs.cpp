#include "import/import_inputs.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <system_error>
#include <tuple>

#include "import/album_cover.h"
#include "import/audio_file.h"
#include "import/cue_sheet.h"
#include "platform/input_file.h"
#include "import/pasted_text.h"
#include "import/playlist.h"
#include "platform/message_catalogue.h"

namespace fs = std::filesystem;

namespace {

std::string joined(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string passedOver(const std::string& kind) {
  return inNotesLanguage("is %s, not a regular file: passed over", kind.c_str());
}

// One place in a folder's album order: a file's track, or an image's tracks
// read through its cue sheet.
struct Placed {
  int disc = 0;
  int number = 0;
  std::string name;
  std::vector<ImportedTrack> tracks;
};

// A cue sheet in the folder that times one audio file of it (an image) stands
// for that file: its tracks are read, the image is not read as one track.
void readImages(const std::string& folder, const std::vector<std::string>& sheets, std::vector<std::string>& files,
                ImportLog& log, std::vector<Placed>& placed) {
  for (const std::string& sheet : sheets) {
    const std::string path = joined(folder, sheet);
    const std::vector<std::string> named = cueSheetAudioFiles(path);
    if (named.size() != 1) continue;
    const auto image = std::find_if(files.begin(), files.end(), [&](const std::string& name) {
      std::error_code ignored;
      return fs::equivalent(joined(folder, name), named[0], ignored);
    });
    if (image == files.end()) continue;
    Placed p;
    p.name = *image;
    p.tracks = importCueSheet(path, path, log);
    if (p.tracks.empty()) continue;  // said why; the image is then read as it is
    log.note(path, inNotesLanguage("read for its audio file '%s', which is not read as one track", image->c_str()));
    files.erase(image);
    placed.push_back(std::move(p));
  }
}

// The folder's audio files in album order, then its subfolders by name when
// recursive. Hidden entries (a leading '.') are passed over, and a folder met
// again through a link is read once.
void importFolder(const std::string& folder, bool recursive, MpegTiming timing, std::set<fs::path>& seen,
                  ImportLog& log, std::vector<ImportedTrack>& tracks, std::size_t& subfolders) {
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
  std::vector<std::string> sheets;
  std::vector<std::string> folders;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code ignored;
    const fs::file_status status = it->status(ignored);
    if (fs::is_directory(status)) {
      folders.push_back(name);
    } else if (fs::exists(status) && !fs::is_regular_file(status)) {
      // Opening a FIFO would wait for a writer, forever.
      log.note(joined(folder, name), passedOver(specialFileKind(joined(folder, name))));
    } else if (isAudioExtension(lowerExtension(name))) {
      files.push_back(name);
    } else if (lowerExtension(name) == "cue") {
      sheets.push_back(name);
    }
  }
  if (error) log.fault(folder, error.message());
  std::sort(sheets.begin(), sheets.end());

  std::vector<Placed> found;
  readImages(folder, sheets, files, log, found);
  PictureThinner pictures;
  for (const std::string& name : files) {
    const std::string path = joined(folder, name);
    if (std::optional<AudioTrack> audio = readAudioTrack(path, path, log, timing, pictures.wanted(path))) {
      pictures.thin(audio->track);
      found.push_back({audio->disc, audio->number, name, {audio->track}});
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const Placed& a, const Placed& b) {
    return std::tie(a.disc, a.number, a.name) < std::tie(b.disc, b.number, b.name);
  });
  for (const Placed& p : found) tracks.insert(tracks.end(), p.tracks.begin(), p.tracks.end());

  subfolders += folders.size();
  if (!recursive) return;
  std::sort(folders.begin(), folders.end());
  for (const std::string& name : folders) importFolder(joined(folder, name), true, timing, seen, log, tracks, subfolders);
}

}  // namespace

void importInput(const std::string& input, bool recursive, ImportLog& log, std::vector<ImportedTrack>& tracks,
                 MpegTiming timing) {
  const std::size_t before = tracks.size();
  const int faultsBefore = log.faultCount();
  std::error_code error;
  const fs::file_status status = fs::status(input, error);
  if (error || !fs::exists(status)) {
    log.fault(input, error ? error.message() : "no such file or folder");
    return;
  }
  // Named on the command line, it was meant to be read: one that cannot be is
  // a fault, where one met in a folder is passed over.
  if (!fs::is_directory(status) && !fs::is_regular_file(status)) {
    log.fault(input, inNotesLanguage("is %s, not a regular file: not read", specialFileKind(input).c_str()));
    return;
  }
  std::size_t subfolders = 0;
  if (fs::is_directory(status)) {
    std::set<fs::path> seen;
    importFolder(input, recursive, timing, seen, log, tracks, subfolders);
  } else {
    // What the bytes show wins over the name: audio named .cue is audio.
    // Other names are audio's, which is read by its bytes anyway.
    const std::string extension = lowerExtension(input);
    bool audio = true;
    if (extension == "cue" || extension == "m3u" || extension == "m3u8") {
      InputFile file;
      std::string reason;
      audio = file.open(input, reason) && !audioFormatOfContent(file).empty();
    }
    if (!audio && extension == "cue") {
      const std::vector<ImportedTrack> read = importCueSheet(input, input, log);
      tracks.insert(tracks.end(), read.begin(), read.end());
    } else if (!audio && (extension == "m3u" || extension == "m3u8")) {
      const std::vector<ImportedTrack> read = importPlaylist(input, input, log, timing);
      tracks.insert(tracks.end(), read.begin(), read.end());
    } else if (std::optional<AudioTrack> track = readAudioTrack(input, input, log, timing)) {
      tracks.push_back(track->track);
    }
  }
  // Say so when an input gave nothing and nothing said why yet.
  if (tracks.size() == before && log.faultCount() == faultsBefore) {
    if (!fs::is_directory(status)) {
      log.fault(input, "no tracks");
    } else if (subfolders > 0 && !recursive) {
      log.fault(input, "no audio files in this folder, only folders: -r reads the folders within");
    } else {
      log.fault(input, "no audio files in this folder");
    }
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
