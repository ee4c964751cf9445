#include "import/exported_lists.h"

#include <cstdlib>
#include <filesystem>

#include "import/audio_file.h"
#include "import/audio_track.h"
#include "import/beets_library.h"
#include "import/library_xml.h"
#include "import/playlist_csv.h"
#include "platform/input_file.h"

namespace {

// Enough of a file to know an export by: a CSV's header row, an XML's root.
constexpr std::size_t kHeadBytes = 8192;
// A library of a hundred thousand tracks is some 100 MB of XML.
constexpr uint64_t kMostBytes = uint64_t{1} << 30;

// An environment variable's value when it names an absolute folder, else empty.
std::string absoluteFolder(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

}  // namespace

std::string defaultBeetsLibrary() {
  namespace fs = std::filesystem;
  if (const std::string dir = absoluteFolder("BEETSDIR"); !dir.empty()) return (fs::path(dir) / "library.db").string();
  if (const std::string dir = absoluteFolder("XDG_CONFIG_HOME"); !dir.empty()) {
    return (fs::path(dir) / "beets" / "library.db").string();
  }
  const std::string home = absoluteFolder("HOME");
  return (fs::path(home.empty() ? "." : home) / ".config" / "beets" / "library.db").string();
}

bool importExportedList(const std::string& path, const ExportChoice& choice, ImportLog& log,
                        std::vector<ImportedTrack>& tracks) {
  // An audio file, a cue sheet or an M3U playlist is read by its own reader,
  // which knows it by its bytes too: it is opened once, by that reader.
  const std::string extension = lowerExtension(path);
  if (isAudioExtension(extension) || extension == "cue" || extension == "m3u" || extension == "m3u8") return false;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  InputFile file;
  std::string reason;
  if (!file.open(path, reason)) return false;  // said by the usual reading
  const std::string head = file.readAt(0, kHeadBytes);
  const LibraryXml xml = libraryXmlOf(head);
  const bool csv = isPlaylistCsv(head);
  if (!csv && xml == LibraryXml::None && !isSqliteDatabase(head)) return false;
  const int faults = log.faultCount();
  std::vector<ImportedTrack> read;
  if (isSqliteDatabase(head)) {
    read = readBeetsLibrary(path, choice.beets, path, log);
  } else if (file.size() > kMostBytes) {
    log.fault(path, "larger than any export this reads (1 GB)");
    return true;
  } else if (const std::string bytes = file.readAt(0, static_cast<std::size_t>(file.size()));
             bytes.size() != file.size()) {
    log.fault(path, "cannot be read whole");
    return true;
  } else if (csv) {
    read = readPlaylistCsv(bytes, path, log);
  } else {
    read = readLibraryXml(bytes, xml, choice.playlist, path, log);
  }
  if (read.empty() && log.faultCount() == faults) log.fault(path, "no tracks");
  tracks.insert(tracks.end(), read.begin(), read.end());
  return true;
}
