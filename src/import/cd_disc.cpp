#include "import/cd_disc.h"

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>
#include <cdio/memory.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include "platform/input_file.h"
#include "platform/atomic_file.h"

namespace fs = std::filesystem;

namespace {

// libcdio reports through one global handler; its last complaint is the reason
// a disc could not be opened, and none of them reaches standard error.
std::string& lastMessage() {
  static std::string message;
  return message;
}

void keepMessage(cdio_log_level_t level, const char* message) {
  // A file libcdio checks but cannot parse is reported at the info level.
  if (level >= CDIO_LOG_INFO && message != nullptr) lastMessage() = message;
}

class QuietCdio {
 public:
  QuietCdio() : previous_(cdio_log_set_handler(keepMessage)) { lastMessage().clear(); }
  ~QuietCdio() { cdio_log_set_handler(previous_); }
  QuietCdio(const QuietCdio&) = delete;
  QuietCdio& operator=(const QuietCdio&) = delete;

 private:
  cdio_log_handler_t previous_;
};

struct CdioCloser {
  void operator()(CdIo_t* cdio) const { cdio_destroy(cdio); }
};
using Cdio = std::unique_ptr<CdIo_t, CdioCloser>;

// libcdio opens the files a TOC names relative to the working folder, not to
// the TOC as cdrdao does: the TOC is read from within its own folder, and the
// folder given back after. The import runs on one thread.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) {
    std::error_code error;
    previous_ = fs::current_path(error);
    if (error || folder.empty()) return;
    fs::current_path(folder, error);
    moved_ = !error;
  }
  ~InFolder() {
    std::error_code ignored;
    if (moved_) fs::current_path(previous_, ignored);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  bool moved() const { return moved_; }

 private:
  fs::path previous_;
  bool moved_ = false;
};

std::string lowerExtension(const fs::path& path) {
  std::string extension = path.extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  for (char& c : extension) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return extension;
}

std::string text(const char* value) { return value != nullptr ? std::string(value) : std::string(); }

// The frames between the last audio track of a disc with a data session (an
// enhanced CD) and its data track: lead-out, lead-in and pregap, no audio.
constexpr lsn_t kSessionGapFrames = 11400;

DiscReading failed(DiscReading reading, DiscReading::Status status, const std::string& reason) {
  reading.status = status;
  reading.reason = reason;
  return reading;
}

// The CD-Text a drive reads from the disc, decoded here so that MS-JIS is
// read as code page 932 (libcdio's Shift-JIS lacks ① and reads ～ as 〜).
std::map<int, DiscText> driveText(CdIo_t* cdio) {
  uint8_t* raw = cdio_get_cdtext_raw(cdio);
  if (raw == nullptr) return {};
  // The reply's first two bytes count the bytes after them.
  const std::size_t length = static_cast<std::size_t>((raw[0] << 8) | raw[1]) + 2;
  std::map<int, DiscText> texts = decodeCdTextPacks(std::string_view(reinterpret_cast<const char*>(raw), length));
  cdio_free(raw);
  return texts;
}

// What a cue sheet gives beside its table of contents: the CD-Text file it
// names, decoded as a drive's CD-Text is, and its REM DATE.
void readSheet(const fs::path& sheet, Disc& disc) {
  std::string reason;
  const std::optional<std::string> bytes = readWholeFile(sheet.string(), reason);
  if (!bytes) return;
  disc.date = remDateOf(*bytes);
  const std::string file = cdTextFileOf(*bytes);
  if (file.empty()) return;
  const std::optional<std::string> packs = readWholeFile((sheet.parent_path() / file).string(), reason);
  if (packs) disc.text = decodeCdTextPacks(*packs);
}

// A TOC libcdio cannot parse as it is, opened from a copy it can: in the
// temporary folder, under a name of its own, removed at once. The files it
// names are still found from the TOC's folder (the working one by now).
Cdio openTocCopy(const fs::path& toc) {
  std::string reason;
  const std::optional<std::string> bytes = readWholeFile(toc.string(), reason);
  const std::string copy = bytes ? tocForLibcdio(*bytes) : std::string();
  std::error_code error;
  const fs::path folder = fs::temp_directory_path(error);
  if (copy.empty() || error) return nullptr;
  std::random_device random;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const fs::path path = folder / ("taplan-import-" + std::to_string(random()) + std::to_string(random()) + ".toc");
    if (writeFileAtomically(path.string(), copy, false, reason) != WriteStatus::Written) continue;
    Cdio cdio(cdio_open_cdrdao(path.c_str()));
    fs::remove(path, error);
    return cdio;
  }
  return nullptr;
}

}  // namespace

DiscReading readDisc(const std::string& source) {
  DiscReading reading;
  reading.device = source;
  const QuietCdio quiet;
  if (reading.device.empty()) {
    driver_id_t driver = DRIVER_DEVICE;
    char* found = cdio_get_default_device_driver(&driver);
    if (found == nullptr) {
      reading.device = "the default drive";
      return failed(reading, DiscReading::Status::NoDrive, "no CD drive found");
    }
    reading.device = found;
    cdio_free(found);
  }
  const fs::path path(reading.device);
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) {
    return failed(reading, DiscReading::Status::NoDrive, "no such drive or disc image");
  }

  const bool image = fs::is_regular_file(status);
  const std::string extension = lowerExtension(path);
  std::optional<InFolder> folder;
  Cdio cdio;
  if (image && extension == "cue") {
    // libcdio reads the BIN under the sheet's own name, whatever its FILE says.
    fs::path bin = path;
    bin.replace_extension(path.extension() == ".CUE" ? ".BIN" : ".bin");
    if (!fs::exists(bin, error)) {
      return failed(
          reading, DiscReading::Status::Unreadable,
          "its BIN image '" + bin.filename().string() +
              "' is not beside it (libcdio reads it by the sheet's name; a sheet of audio files is read without --cd)");
    }
    cdio.reset(cdio_open_cue(reading.device.c_str()));
  } else if (image && extension == "toc") {
    // Its full name first: once in its folder, a relative one names another file.
    const fs::path whole = fs::absolute(path, error);
    folder.emplace(path.parent_path());
    cdio.reset(cdio_open_cdrdao((folder->moved() ? path.filename() : path).c_str()));
    if (!cdio && !whole.empty()) {
      const std::string why = lastMessage();
      cdio = openTocCopy(whole);
      lastMessage() = why;
    }
  } else {
    cdio.reset(cdio_open(reading.device.c_str(), image ? DRIVER_UNKNOWN : DRIVER_DEVICE));
  }
  if (!cdio) {
    const std::string why = lastMessage();
    return failed(
        reading, DiscReading::Status::Unreadable,
        why.empty() ? (image ? "not a disc image libcdio reads" : "cannot open the drive") : "cannot open: " + why);
  }

  const track_t first = cdio_get_first_track_num(cdio.get());
  const track_t count = cdio_get_num_tracks(cdio.get());
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
    return failed(reading, DiscReading::Status::Unreadable,
                  image ? "no tracks in this image" : "no disc in the drive, or its table of contents cannot be read");
  }
  lsn_t lastSession = 0;
  const bool sessions =
      !image && cdio_get_last_session(cdio.get(), &lastSession) == DRIVER_OP_SUCCESS && lastSession > 0;
  const int last = first + count - 1;
  for (int t = first; t <= last; ++t) {
    const auto number = static_cast<track_t>(t);
    const lsn_t start = cdio_get_track_lsn(cdio.get(), number);
    const lsn_t end = cdio_get_track_lsn(
        cdio.get(), t < last ? static_cast<track_t>(t + 1) : static_cast<track_t>(CDIO_CDROM_LEADOUT_TRACK));
    if (start == CDIO_INVALID_LSN || end == CDIO_INVALID_LSN || end < start) {
      return failed(reading, DiscReading::Status::Unreadable,
                    "the table of contents gives no length for track " + std::to_string(t));
    }
    DiscTrack track;
    track.number = t;
    track.audio = cdio_get_track_format(cdio.get(), number) == TRACK_FORMAT_AUDIO;
    track.frames = end - start;
    track.start = start;
    const bool dataNext =
        t < last && cdio_get_track_format(cdio.get(), static_cast<track_t>(t + 1)) != TRACK_FORMAT_AUDIO;
    if (sessions && track.audio && dataNext && end >= lastSession && track.frames > kSessionGapFrames) {
      track.frames -= kSessionGapFrames;
    }
    reading.disc.tracks.push_back(track);
  }

  if (!image) {
    reading.disc.text = driveText(cdio.get());
  } else if (extension == "cue") {
    readSheet(path, reading.disc);
  }
  if (reading.disc.text.empty()) {
    if (const cdtext_t* cdtext = cdio_get_cdtext(cdio.get())) {
      for (int t = 0; t <= last; ++t) {
        const auto number = static_cast<track_t>(t);
        DiscText found{text(cdtext_get_const(cdtext, CDTEXT_FIELD_TITLE, number)),
                       text(cdtext_get_const(cdtext, CDTEXT_FIELD_PERFORMER, number))};
        if (image) found = {imageText(found.title), imageText(found.performer)};
        if (!found.title.empty() || !found.performer.empty()) reading.disc.text[t] = found;
      }
    }
  }
  return reading;
}
