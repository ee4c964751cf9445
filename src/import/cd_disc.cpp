#include "import/cd_disc.h"

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>
#include <cdio/memory.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include "import/disc_image_files.h"
#include "platform/input_file.h"
#include "platform/atomic_file.h"
#include "platform/message_catalogue.h"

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
std::map<int, DiscText> driveText(CdIo_t* cdio, std::string& note) {
  uint8_t* raw = cdio_get_cdtext_raw(cdio);
  if (raw == nullptr) return {};
  // The reply's first two bytes count the bytes after them.
  const std::size_t length = static_cast<std::size_t>((raw[0] << 8) | raw[1]) + 2;
  std::map<int, DiscText> texts =
      decodeCdTextPacks(std::string_view(reinterpret_cast<const char*>(raw), length), &note);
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
  if (packs) disc.text = decodeCdTextPacks(*packs, &disc.textNote);
}

// A TOC libcdio would misread, opened from a copy it reads right: in the
// temporary folder, under a name of its own, removed at once. The files it
// names are still found from the TOC's folder (the working one by now).
Cdio openTocCopy(const std::string& copy) {
  std::error_code error;
  const fs::path folder = fs::temp_directory_path(error);
  if (copy.empty() || error) return nullptr;
  std::string reason;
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

std::string msf(int64_t frames) {
  const auto two = [](int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  return two(frames / 75 / 60) + ":" + two(frames / 75 % 60) + ":" + two(frames % 75);
}

// What a TOC's FILE statements say of its audio tracks against the files:
// which run past the end of their file, and why (libcdio gives such a track a
// length the file does not hold), and how long each track's pieces are.
struct TocExtents {
  std::map<int, std::string> outside;
  std::map<int, int64_t> frames;  // only for tracks whose every piece gives its length
  // The TOC, and the TOC with the lengths that run past a file taken off
  // (those pieces then play to the file's end), which libcdio opens where it
  // refuses the first: the tracks left out are named all the same.
  std::string text;
  std::string clipped;
};

TocExtents tocExtents(const fs::path& toc) {
  std::string reason;
  const std::optional<std::string> text = readWholeFile(toc.string(), reason);
  TocExtents extents;
  if (!text) return extents;
  extents.text = *text;
  constexpr uint64_t kSamplesPerFrame = 588;
  std::map<int, bool> unknown;
  std::vector<std::pair<std::size_t, std::size_t>> cuts;  // the lengths past a file's end
  for (const TocPiece& piece : tocPieces(*text)) {
    std::error_code error;
    const fs::path file = fs::path(piece.file).is_absolute() ? fs::path(piece.file) : toc.parent_path() / piece.file;
    const std::uintmax_t size = fs::file_size(file, error);
    const uint64_t samples = !error && size > piece.byteOffset ? (size - piece.byteOffset) / 4 : 0;
    // A piece without a length plays to the end of its file.
    if (piece.length) {
      extents.frames[piece.track] += static_cast<int64_t>(*piece.length / kSamplesPerFrame);
    } else if (!error && piece.start < samples) {
      extents.frames[piece.track] += static_cast<int64_t>((samples - piece.start) / kSamplesPerFrame);
    } else {
      unknown[piece.track] = true;
    }
    if (error || extents.outside.count(piece.track) > 0) continue;
    const auto at = [](uint64_t s) { return msf(static_cast<int64_t>(s / kSamplesPerFrame)); };
    if (piece.start >= samples) {
      extents.outside[piece.track] = inNotesLanguage("its FILE starts at %s, past the end of '%s' (%s)",
                                                     at(piece.start).c_str(), piece.file.c_str(), at(samples).c_str());
    } else if (piece.length && piece.start + *piece.length > samples) {
      extents.outside[piece.track] =
          inNotesLanguage("its FILE runs to %s, past the end of '%s' (%s)", at(piece.start + *piece.length).c_str(),
                          piece.file.c_str(), at(samples).c_str());
      cuts.emplace_back(piece.lengthBegin, piece.lengthEnd);
    }
  }
  if (!cuts.empty()) {
    extents.clipped = *text;
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
      extents.clipped.erase(cut->first, cut->second - cut->first);
    }
  }
  for (const auto& [track, none] : unknown) extents.frames.erase(track);
  return extents;
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A cue sheet with its CD+G tracks made data tracks, which libcdio reads
// (it refuses a CDG track and with it the whole sheet); empty when it has none.
std::string cueWithoutCdg(const std::string& sheet) {
  std::string out;
  bool changed = false;
  for (std::size_t from = 0; from < sheet.size();) {
    std::size_t end = sheet.find('\n', from);
    end = end == std::string::npos ? sheet.size() : end + 1;
    std::string line = sheet.substr(from, end - from);
    from = end;
    std::string upper = line;
    for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    const std::size_t track = upper.find_first_not_of(" \t");
    const std::size_t cdg = upper.find("CDG");
    if (track != std::string::npos && upper.compare(track, 6, "TRACK ") == 0 && cdg != std::string::npos &&
        upper.find_first_not_of(" \t\r\n", cdg + 3) == std::string::npos) {
      line.replace(cdg, 3, "MODE1/2352");
      changed = true;
    }
    out += line;
  }
  return changed ? out : std::string();
}

// A cue sheet libcdio refuses for its CD+G tracks, opened from a copy without
// them: in a folder of its own in the temporary folder, beside a link to the
// BIN under the copy's name, as libcdio finds it; all removed at once.
Cdio openCueCopy(const fs::path& sheet, const fs::path& bin) {
  std::string reason;
  const std::optional<std::string> bytes = readWholeFile(sheet.string(), reason);
  const std::string copy = bytes ? cueWithoutCdg(*bytes) : std::string();
  std::error_code error;
  const fs::path temporary = fs::temp_directory_path(error);
  const fs::path target = fs::absolute(bin, error);
  if (copy.empty() || error) return nullptr;
  std::random_device random;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const fs::path folder = temporary / ("taplan-import-" + std::to_string(random()) + std::to_string(random()));
    if (!fs::create_directory(folder, error) || error) continue;
    Cdio cdio;
    fs::create_symlink(target, folder / "disc.bin", error);
    if (!error && writeFileAtomically((folder / "disc.cue").string(), copy, false, reason) == WriteStatus::Written) {
      cdio.reset(cdio_open_cue((folder / "disc.cue").c_str()));
    }
    fs::remove_all(folder, error);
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

  // A FIFO is never opened (it would wait for a writer), nor a socket or a folder.
  if (fs::is_fifo(status) || fs::is_socket(status) || fs::is_directory(status)) {
    const std::string kind = fs::is_directory(status) ? "a folder" : specialFileKind(reading.device);
    return failed(reading, DiscReading::Status::Unreadable, "is " + kind + ", not a drive or a disc image");
  }
  const bool image = fs::is_regular_file(status);
  const std::string extension = lowerExtension(path);
  std::optional<InFolder> folder;
  Cdio cdio;
  TocExtents toc;                      // a TOC's tracks against their files
  int64_t binFrames = -1;              // a cue sheet's BIN
  std::string binName;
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
    binFrames = static_cast<int64_t>(fs::file_size(bin, error) / 2352);
    binName = bin.filename().string();
    cdio.reset(cdio_open_cue(reading.device.c_str()));
    if (!cdio) {
      const std::string why = lastMessage();
      cdio = openCueCopy(path, bin);
      lastMessage() = why;
    }
  } else if (image && extension == "toc") {
    // Read before the move into its folder, where a relative name names another file.
    toc = tocExtents(path);
    folder.emplace(path.parent_path());
    // A TOC libcdio would misread is read from a copy it reads right.
    if (const std::string copy = tocForLibcdio(toc.text); !copy.empty()) cdio = openTocCopy(copy);
    if (!cdio) cdio.reset(cdio_open_cdrdao((folder->moved() ? path.filename() : path).c_str()));
    if (!cdio && !toc.clipped.empty()) {
      const std::string why = lastMessage();
      const std::string copy = tocForLibcdio(toc.clipped);
      cdio = openTocCopy(copy.empty() ? toc.clipped : copy);
      lastMessage() = why;
    }
  } else {
    cdio.reset(cdio_open(reading.device.c_str(), image ? DRIVER_UNKNOWN : DRIVER_DEVICE));
  }
  if (!cdio && !toc.outside.empty()) {
    return failed(reading, DiscReading::Status::Unreadable,
                  inNotesLanguage("track %s: %s", twoDigits(toc.outside.begin()->first).c_str(),
                                  toc.outside.begin()->second.c_str()));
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
    lsn_t end = cdio_get_track_lsn(
        cdio.get(), t < last ? static_cast<track_t>(t + 1) : static_cast<track_t>(CDIO_CDROM_LEADOUT_TRACK));
    DiscTrack track;
    track.number = t;
    track.audio = cdio_get_track_format(cdio.get(), number) == TRACK_FORMAT_AUDIO;
    // A BIN shorter than its sheet holds the tracks before its end; those
    // after it are named, and the one it cuts ends with it.
    if (binFrames >= 0 && start != CDIO_INVALID_LSN && start >= binFrames) {
      track.fault = inNotesLanguage("left out: its INDEX 01 at %s lies past the end of the BIN '%s' (%s)",
                                    msf(start).c_str(), binName.c_str(), msf(binFrames).c_str());
      reading.disc.tracks.push_back(track);
      continue;
    }
    if (binFrames >= 0 && start != CDIO_INVALID_LSN && (end == CDIO_INVALID_LSN || end > binFrames)) {
      if (t < last) {
        track.note = inNotesLanguage("ends with the BIN '%s' at %s: the next track's INDEX 01 lies past it",
                                     binName.c_str(), msf(binFrames).c_str());
      }
      end = static_cast<lsn_t>(binFrames);
    }
    if (start == CDIO_INVALID_LSN || end == CDIO_INVALID_LSN || end < start) {
      return failed(reading, DiscReading::Status::Unreadable,
                    "the table of contents gives no length for track " + std::to_string(t));
    }
    track.frames = end - start;
    track.start = start;
    if (const auto found = toc.outside.find(t); found != toc.outside.end()) track.fault = "left out: " + found->second;
    // libcdio ends a track where the next one's FILE starts in the file: past
    // the end of it, the track's own pieces say where it ends.
    if (const auto own = toc.frames.find(t); own != toc.frames.end() && toc.outside.count(t + 1) > 0) {
      track.frames = std::min<int64_t>(track.frames, own->second);
    }
    const bool dataNext =
        t < last && cdio_get_track_format(cdio.get(), static_cast<track_t>(t + 1)) != TRACK_FORMAT_AUDIO;
    if (sessions && track.audio && dataNext && end >= lastSession && track.frames > kSessionGapFrames) {
      track.frames -= kSessionGapFrames;
    }
    reading.disc.tracks.push_back(track);
  }

  if (!image) {
    reading.disc.text = driveText(cdio.get(), reading.disc.textNote);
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
