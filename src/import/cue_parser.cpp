#include "import/cue_parser.h"

#include <libcue.h>

#include <memory>
#include <string_view>
#include <vector>

#include "platform/quiet_stderr.h"

namespace {

struct CdDeleter {
  void operator()(Cd* cd) const { cd_delete(cd); }
};

std::string text(const char* value) { return value != nullptr ? std::string(value) : std::string(); }

}  // namespace

namespace {

std::optional<CueSheetText> parseOnce(const std::string& utf8) {
  std::unique_ptr<Cd, CdDeleter> cd;
  {
    // libcue prints its parser's complaints itself; the import says what failed.
    const QuietStandardError quiet;
    cd.reset(cue_parse_string(utf8.c_str()));
  }
  if (!cd) return std::nullopt;
  CueSheetText sheet;
  if (const Cdtext* cdtext = cd_get_cdtext(cd.get())) {
    sheet.title = text(cdtext_get(PTI_TITLE, cdtext));
    sheet.performer = text(cdtext_get(PTI_PERFORMER, cdtext));
  }
  if (Rem* rem = cd_get_rem(cd.get())) sheet.date = text(rem_get(REM_DATE, rem));
  const int count = cd_get_ntrack(cd.get());
  for (int i = 1; i <= count; ++i) {
    const Track* track = cd_get_track(cd.get(), i);
    if (track == nullptr) continue;
    CueTrack t;
    t.number = i;
    t.file = text(track_get_filename(track));
    t.start = track_get_start(track);
    t.audio = track_get_mode(track) == MODE_AUDIO;
    if (const Cdtext* cdtext = track_get_cdtext(track)) {
      t.title = text(cdtext_get(PTI_TITLE, cdtext));
      t.performer = text(cdtext_get(PTI_PERFORMER, cdtext));
    }
    sheet.tracks.push_back(t);
  }
  return sheet;
}

// libcue keeps the first 99 tracks of a sheet and drops the rest unsaid.
constexpr std::size_t kLibcueTracks = 99;

struct Line {
  std::size_t begin;
  std::size_t end;  // after its line feed
  std::string_view command;
};

std::vector<Line> linesOf(const std::string& text) {
  std::vector<Line> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string_view line(text.data() + at, end - at);
    const std::size_t first = line.find_first_not_of(" \t");
    const std::size_t last = first == std::string_view::npos ? first : line.find_first_of(" \t\r\n", first);
    lines.push_back({at, end, first == std::string_view::npos ? std::string_view() : line.substr(first, last - first)});
    at = end;
  }
  return lines;
}

}  // namespace

std::optional<CueSheetText> parseCueText(const std::string& utf8) {
  const std::vector<Line> lines = linesOf(utf8);
  std::vector<std::size_t> trackLines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].command == "TRACK") trackLines.push_back(i);
  }
  if (trackLines.size() <= kLibcueTracks) return parseOnce(utf8);

  // A longer sheet is read in pieces of 99 tracks, each behind the sheet's
  // own lines (its PERFORMER, TITLE, REM) and the FILE line in force.
  std::string head;
  for (std::size_t i = 0; i < trackLines[0]; ++i) {
    if (lines[i].command != "FILE") head += utf8.substr(lines[i].begin, lines[i].end - lines[i].begin);
  }
  std::optional<CueSheetText> whole;
  std::string file;  // the FILE line in force where a piece begins
  for (std::size_t piece = 0; piece * kLibcueTracks < trackLines.size(); ++piece) {
    std::size_t from = trackLines[piece * kLibcueTracks];
    const std::size_t next = (piece + 1) * kLibcueTracks;
    std::size_t to = next < trackLines.size() ? trackLines[next] : lines.size();
    // A FILE line just before the next piece's first track is the next piece's.
    std::size_t end = to;
    while (end > from && (lines[end - 1].command == "FILE" || lines[end - 1].command.empty())) --end;
    if (piece == 0) from = 0;
    std::string text = piece == 0 ? std::string() : head + file;
    for (std::size_t i = from; i < end; ++i) text += utf8.substr(lines[i].begin, lines[i].end - lines[i].begin);
    for (std::size_t i = 0; i < to; ++i) {
      if (lines[i].command == "FILE") file = utf8.substr(lines[i].begin, lines[i].end - lines[i].begin);
    }
    std::optional<CueSheetText> part = parseOnce(text);
    if (!part) return std::nullopt;
    for (CueTrack& t : part->tracks) t.number += static_cast<int>(piece * kLibcueTracks);
    if (!whole) {
      whole = std::move(part);
    } else {
      whole->tracks.insert(whole->tracks.end(), part->tracks.begin(), part->tracks.end());
    }
  }
  return whole;
}
