// taplan-import's cue sheet, playlist and pasted list readers on arbitrary
// bytes, and the data file made from whatever they find, which the planner's
// reader must take without a message; and the readers of a disc image's texts
// (CD-Text packs, a TOC's statements), which must only stay whole.
#include <cstdlib>
#include <sstream>

#include "fuzz_support.h"
#include "import/cd_text.h"
#include "import/cue_sheet.h"
#include "import/data_file_writer.h"
#include "import/disc_image_files.h"
#include "import/field_fitting.h"
#include "import/pasted_text.h"
#include "import/playlist.h"
#include "import/text_decoding.h"
#include "platform/console.h"
#include "platform/text_encoding.h"
#include "tracklist/data_file_reader.h"

namespace {

DataLine fittedLine(const std::string& title, const std::string& artist, int32_t seconds, const std::string& date) {
  DataLine line{fitText(title, kTitleBytes).cp932, fitText(artist, kArtistBytes).cp932, seconds, date};
  for (const std::string* field : {&line.title, &line.artist}) {
    if (field->size() > 26 || cutCp932(*field, 26).size() != field->size()) std::abort();
    for (char c : *field) {
      const auto u = static_cast<unsigned char>(c);
      if (c == ',' || c == ';' || c == '"' || u < 0x20 || u == 0x7F) std::abort();
    }
  }
  if (line.date.size() > kDateBytes) std::abort();
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::scratchDir();
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<DataLine> lines;
  std::ostringstream messages;
  ImportLog log(messages);
  if ((data[0] & 1) != 0) {
    // Audio files are timed by their name, some missing.
    const FileDuration duration = [](const std::string& file, std::string& reason) -> std::optional<int64_t> {
      if (file.empty() || file[0] == 'x') {
        reason = "missing";
        return std::nullopt;
      }
      return static_cast<int64_t>(file.size()) * 61337;
    };
    for (const ImportedTrack& t : readCueSheet(bytes, "fuzz.cue", duration, log)) {
      if (t.seconds < 0) std::abort();
      lines.push_back(fittedLine(t.title, t.artist, t.seconds, t.date));
    }
  } else if ((data[0] & 0x10) != 0) {
    // A disc image's texts: the packs decode to UTF-8, the rest only stays whole.
    std::string note;
    for (const auto& [track, text] : decodeCdTextPacks(bytes, &note)) {
      if (track < 0 || !isValidUtf8(text.title) || !isValidUtf8(text.performer)) std::abort();
    }
    for (const TocPiece& piece : tocPieces(bytes)) {
      if (piece.track < 1) std::abort();
    }
    for (const char* name : {"fuzz.cue", "fuzz.toc"}) {
      for (const std::string& file : discImageFiles(name, bytes)) {
        if (file.empty()) std::abort();
      }
    }
    tocForLibcdio(bytes);
    return 0;
  } else if ((data[0] & 0x08) != 0) {
    for (const ImportedTrack& t : readPastedText(bytes, "fuzz.txt", log)) {
      if (t.seconds <= 0 || t.seconds > longestTrackSeconds || t.title.empty()) std::abort();
      lines.push_back(fittedLine(t.title, t.artist, t.seconds, t.date));
    }
  } else {
    std::string reason;
    if (const std::optional<std::string> text = decodeText(bytes, (data[0] & 2) != 0, reason)) {
      for (const PlaylistEntry& e : parsePlaylist(*text)) {
        if (e.location.empty() || (e.extinfSeconds && *e.extinfSeconds <= 0)) std::abort();
        lines.push_back(fittedLine(e.extinfTitle.empty() ? e.location : e.extinfTitle, e.extinfArtist,
                                   e.extinfSeconds.value_or(0), ""));
      }
    }
  }
  if (lines.size() > static_cast<std::size_t>(maxTracks)) lines.resize(static_cast<std::size_t>(maxTracks));
  // Both forms must read back whole, with nothing said on either stream.
  const bool sjis = (data[0] & 4) != 0;
  const std::string file = composeDataFile({"fuzz: " + bytes.substr(0, 200)}, lines, sjis);
  fuzz::writeDataFile("IMPORT.TXT", reinterpret_cast<const uint8_t*>(file.data()), file.size());

  StringSink sink;
  StringSink notes;
  Console console(sink, notes);
  static TapePlan plan;
  plan = TapePlan{};
  if (!readDataFile(console, "IMPORT.TXT", plan) && !lines.empty()) std::abort();
  // A list of no track is said to hold none; any other note is a misreading.
  if (plan.trackCount != static_cast<int16_t>(lines.size()) || !sink.text.empty() ||
      (!lines.empty() && !notes.text.empty())) {
    std::abort();
  }
  return 0;
}
