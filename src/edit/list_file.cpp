#include "edit/list_file.h"

#include <algorithm>

#include "tracklist/data_format.h"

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

// The directives the editor writes, as found on a line (its blanks at the end cut).
enum class Directive { None, SideA, SideB, First, Last, Skip };
Directive directiveOf(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text == ";@side A") return Directive::SideA;
  if (text == ";@side B") return Directive::SideB;
  if (text == ";@first") return Directive::First;
  if (text == ";@last") return Directive::Last;
  if (text == ";@skip") return Directive::Skip;
  return Directive::None;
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
  std::vector<Pin> pins(file.trackLines.size());
  std::size_t from = 0;
  for (std::size_t t = 0; t < file.trackLines.size(); ++t) {
    Pin pin;
    bool first = false, last = false;
    const std::size_t to = static_cast<std::size_t>(file.trackLines[t]);
    for (std::size_t i = from; i < to; ++i) {
      switch (directiveOf(body(file.lines[i]))) {
        case Directive::SideA: pin = {true, Place::SideA, false, false}; break;
        case Directive::SideB: pin = {true, Place::SideB, false, false}; break;
        case Directive::Skip: pin = {true, Place::Unrecorded, false, false}; break;
        case Directive::First: first = true; break;
        case Directive::Last: last = true; break;
        case Directive::None: break;
      }
    }
    // An opener or closer needs its side.
    if (pin.pinned && pin.place != Place::Unrecorded) {
      pin.opener = first;
      pin.closer = last && !first;
    }
    pins[t] = pin;
    from = to + 1;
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
    if (directiveOf(body(line)) != Directive::None) continue;  // written afresh below
    const bool isTrack = track < file.trackLines.size() && file.trackLines[track] == static_cast<int>(i);
    if (isTrack) {
      const Pin& pin = lists.pins[track];
      // A directive line ends as its track's line does; a last line without
      // an end gets the file's first, else CR LF.
      std::string end(lineEnd(line));
      if (end.empty()) end = file.lines.size() > 1 ? std::string(lineEnd(file.lines.front())) : "\r\n";
      if (end.empty()) end = "\r\n";
      if (pin.pinned) {
        if (pin.place == Place::Unrecorded) {
          out += ";@skip" + end;
        } else {
          out += (pin.place == Place::SideA ? ";@side A" : ";@side B") + end;
          if (pin.opener) out += ";@first" + end;
          if (pin.closer) out += ";@last" + end;
        }
      }
      ++track;
    }
    out += line;
  }
  return out;
}

}  // namespace edit
