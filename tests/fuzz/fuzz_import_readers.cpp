// taplan-import's cue sheet and playlist readers on arbitrary bytes, and the
// data file made from whatever they find, which the planner's reader must
// take without a message.
#include <cstdlib>
#include <sstream>

#include "fuzz_support.h"
#include "import/cue_sheet.h"
#include "import/data_file_writer.h"
#include "import/field_fitting.h"
#include "import/playlist.h"
#include "import/text_decoding.h"
#include "platform/console.h"
#include "tracklist/data_file_reader.h"

// libcue 2.2 does not free what it had built of a sheet it then refuses.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcue.so\n"; }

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
  if (plan.trackCount != static_cast<int16_t>(lines.size()) || !sink.text.empty() || !notes.text.empty()) std::abort();
  return 0;
}
