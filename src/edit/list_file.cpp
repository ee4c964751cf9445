#include "edit/list_file.h"

#include <algorithm>

#include "tracklist/data_format.h"
#include "tracklist/track_pins.h"
#include "tracklist/track_sources.h"

namespace edit {

namespace {

constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";

// The line without its line end.
std::string_view body(const std::string& line) {
  std::string_view text = line;
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return text;
}

std::string_view lineEnd(const std::string& line) { return std::string_view(line).substr(body(line).size()); }

// A track line as the reader counts one: three commas before any comment.
bool isTrackLine(std::string_view text) {
  const std::string_view data = text.substr(0, text.find(data_format::commentByte));
  return std::count(data.begin(), data.end(), data_format::fieldSeparator) >= 3;
}

// Whether the reader takes the line (its line end cut) as a pin's directive:
// those are the lines the editor writes afresh.
bool isPinDirective(std::string_view text) {
  if (!text.starts_with(source_lines::mark)) return false;
  text.remove_prefix(source_lines::mark.size());
  const std::size_t blank = text.find(' ');
  const std::string_view value = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
  TrackPin pin;
  return pin_lines::readDirective(text.substr(0, blank), value, blank != std::string_view::npos, pin);
}

}  // namespace

ListFile readListFile(std::string_view bytes, int tracks) {
  ListFile file;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    file.refusal = "the list is UTF-16: the editor writes back only UTF-8 and code page 932 lists";
    return file;
  }
  if (bytes.find('\x1A') != std::string_view::npos) {
    file.refusal = "the list holds a Ctrl-Z, which ends it for the reader: it is written back only without one";
    return file;
  }
  if (bytes.starts_with(utf8Bom)) {
    file.bom = utf8Bom;
    bytes.remove_prefix(utf8Bom.size());
  }
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::size_t size = end == std::string_view::npos ? bytes.size() : end + 1;
    file.lines.emplace_back(bytes.substr(0, size));
    bytes.remove_prefix(size);
  }
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    const std::string_view text = body(file.lines[i]);
    // The reader takes a line in pieces: past its first piece a long line may
    // read as a track line of its own (the count below catches most of that;
    // a long line whose rest holds fields is refused outright).
    const std::string_view rest = text.size() > data_format::pieceBytes ? text.substr(data_format::pieceBytes) : "";
    if (std::count(rest.begin(), rest.end(), data_format::fieldSeparator) >= 3) {
      file.refusal = "a line of the list is longer than the reader's piece and goes on with fields: the list is not written back";
      return file;
    }
    if (isTrackLine(text)) file.trackLines.push_back(static_cast<int>(i));
  }
  if (static_cast<int>(file.trackLines.size()) != tracks) {
    file.refusal = "the list's track lines do not match the tracks read (a line was refused?): the list is not written back";
  }
  return file;
}

std::vector<Pin> pinsOf(const ListFile& file) {
  // The lines above each track as the reader gathers them: a pin holds over
  // source lines and is dropped at any other line that is not the track's.
  source_lines::Collector collector;
  TrackSources gathered;
  std::size_t track = 0;
  for (std::size_t i = 0; i < file.lines.size() && track < file.trackLines.size(); ++i) {
    const std::string_view text = body(file.lines[i]);
    if (file.trackLines[track] == static_cast<int>(i)) {
      collector.trackLine(static_cast<int>(track++), gathered);
    } else if (!collector.sourceLine(text)) {
      collector.otherLine();
    } else {
      (void)collector.takeUnreadDirective();
    }
  }
  std::vector<Pin> pins(file.trackLines.size());
  for (std::size_t t = 0; t < pins.size() && t < gathered.pins.size(); ++t) {
    const TrackPin& read = gathered.pins[t];
    Pin& pin = pins[t];
    if (read.skip) {
      pin = {true, Place::Unrecorded, false, false};
      continue;
    }
    // An opener or closer with no side pinned opens or closes either side.
    if (read.side != 0) pin = {true, read.side == 'A' ? Place::SideA : Place::SideB, false, false};
    pin.opener = read.first;
    pin.closer = read.last && !read.first;
  }
  return pins;
}

std::string writtenList(const ListFile& file, const Lists& lists, std::string& reason) {
  if (!file.refusal.empty()) {
    reason = file.refusal;
    return "";
  }
  if (lists.pins.size() != file.trackLines.size()) {
    reason = "the pins do not match the list's tracks";
    return "";
  }
  std::string out = file.bom;
  std::size_t track = 0;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    const std::string& line = file.lines[i];
    if (isPinDirective(body(line))) continue;  // written afresh below
    const bool isTrack = track < file.trackLines.size() && file.trackLines[track] == static_cast<int>(i);
    if (isTrack) {
      const Pin& pin = lists.pins[track];
      // A directive line ends as its track's line does; a last line without
      // an end gets the file's first, else CR LF.
      std::string end(lineEnd(line));
      if (end.empty()) end = file.lines.size() > 1 ? std::string(lineEnd(file.lines.front())) : "\r\n";
      if (end.empty()) end = "\r\n";
      if (pin.pinned && pin.place == Place::Unrecorded) {
        out += ";@skip" + end;
      } else {
        if (pin.pinned) out += (pin.place == Place::SideA ? ";@side A" : ";@side B") + end;
        if (pin.opener) out += ";@first" + end;
        if (pin.closer) out += ";@last" + end;
      }
      ++track;
    }
    out += line;
  }
  return out;
}

}  // namespace edit
