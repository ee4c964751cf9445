#include "tracklist/track_sources.h"

#include <algorithm>
#include <charconv>

#include "platform/text_encoding.h"
#include "tracklist/data_format.h"

TrackSources TrackSources::forDataForm(bool keepSources) const {
  TrackSources kept = *this;
  if (!keepSources) {
    kept.tracks.clear();
    kept.album.clear();
    kept.albums.clear();
    kept.albumNames.clear();
    kept.cover.clear();
  }
  return kept;
}

const ListedSource* TrackSources::of(int entryPosition) const {
  if (entryPosition < 0 || static_cast<size_t>(entryPosition) >= tracks.size()) return nullptr;
  const ListedSource& source = tracks[static_cast<size_t>(entryPosition)];
  return source.empty() ? nullptr : &source;
}

std::string TrackSources::folder() const {
  if (home.kind != FileHome::Kind::Beside) return home.folder;
  const size_t slash = dataFile.rfind('/');
  return slash == std::string::npos ? std::string() : dataFile.substr(0, slash + 1);
}

std::string TrackSources::folderText() const {
  const std::string where = folder().empty() ? "the working folder" : folder();
  switch (home.kind) {
    case FileHome::Kind::Beside: return where + ", where the data file is";
    case FileHome::Kind::BesideLinkTarget: return where + ", where the file the data file's link leads to is";
    case FileHome::Kind::WorkingFolder: break;
  }
  return where + ", as the data file is a pipe or a device, in no folder";
}

namespace source_lines {
namespace {

// A line and its LF within one piece of the reader.
constexpr size_t kLineBytes = data_format::pieceBytes - 1;

// The length of the UTF-8 character at the start of `text`; 0 when it is not one.
size_t utf8Length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || length > text.size()) return 0;
  return isValidUtf8(text.substr(0, length)) ? length : 0;
}

std::string escaped(unsigned char byte) {
  static constexpr char digits[] = "0123456789ABCDEF";
  return {'%', digits[byte >> 4], digits[byte & 0xF]};
}

// The text as pieces that must not be cut: a character in code page 932, or a
// byte as %XX. A character stands as itself only where it comes back the same,
// so the line reads back to the very bytes in either encoding of the file.
std::vector<std::string> tokens(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text[0]);
    const size_t length = utf8Length(text);
    const bool plain = length > 0 && byte >= 0x20 && byte != 0x7F && byte != '%';
    if (plain) {
      const std::string_view character = text.substr(0, length);
      const std::string cp932 = utf8ToCp932(character);
      if (cp932ToUtf8(cp932) == character) {
        out.push_back(cp932);
        text.remove_prefix(length);
        continue;
      }
    }
    for (size_t i = 0; i < std::max<size_t>(length, 1); ++i) out.push_back(escaped(static_cast<unsigned char>(text[i])));
    text.remove_prefix(std::max<size_t>(length, 1));
  }
  // Blanks at either end would be lost to an editor that trims lines.
  if (!out.empty() && out.front() == " ") out.front() = "%20";
  if (!out.empty() && out.back() == " ") out.back() = "%20";
  return out;
}

void addLines(const char* key, std::string_view text, std::vector<std::string>& lines) {
  if (text.empty()) return;
  const std::string head = std::string(mark) + key;
  std::string line = head + " ";
  bool lastBlank = false;
  for (const std::string& token : tokens(text)) {
    // A part never ends in a blank, which a trimming editor would take: room
    // is kept for writing it as %20.
    const size_t room = token == " " ? 3 : token.size();
    if (line.size() + room > kLineBytes) {
      if (lastBlank) line.replace(line.size() - 1, 1, "%20");
      lines.push_back(line);
      line = head + "+ ";
    }
    line += token;
    lastBlank = token == " ";
  }
  lines.push_back(line);
}

// %XX back to its byte; anything else as it stands.
std::string unescaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned value = 0;
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
      if (error == std::errc() && end == text.data() + i + 3) {
        out += static_cast<char>(value);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

bool readFrames(std::string_view text, int64_t& frames) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frames);
  return error == std::errc() && end == text.data() + text.size() && frames >= 0;
}

}  // namespace

std::vector<std::string> linesFor(const ListedSource& source) {
  std::vector<std::string> lines;
  addLines("file", source.file, lines);
  if (!source.file.empty() && source.startFrame) {
    lines.push_back(std::string(mark) + "cue " + std::to_string(*source.startFrame) + "-" +
                    (source.endFrame ? std::to_string(*source.endFrame) : ""));
  }
  addLines("title", source.title, lines);
  addLines("artist", source.artist, lines);
  return lines;
}

std::vector<std::string> coverLinesFor(const std::string& picture) {
  std::vector<std::string> lines;
  addLines("cover", picture, lines);
  return lines;
}

bool Collector::sourceLine(std::string_view line) {
  if (line.substr(0, mark.size()) != mark) return false;
  line.remove_prefix(mark.size());
  const size_t blank = line.find(' ');
  {
    TrackPin pin = pendingPin_;
    const std::string_view value = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    const std::string_view key = line.substr(0, blank);
    if (pin_lines::readDirective(key, value, blank != std::string_view::npos, pin)) {
      pendingPin_ = pin;
      lastKey_.clear();
      return true;
    }
    if (key == "side" || key == "first" || key == "last" || key == "skip") {
      unreadDirective_ = true;
      lastKey_.clear();
      return true;
    }
  }
  if (blank == std::string_view::npos) return false;
  std::string_view key = line.substr(0, blank);
  const std::string value = unescaped(cp932ToUtf8(line.substr(blank + 1)));
  const bool more = !key.empty() && key.back() == '+';
  if (more) key.remove_suffix(1);
  if (key == "cover") {
    // The list's, not the next track's: it stays whatever lines follow.
    if (!more) {
      coverOpen_ = !coverRead_;
      if (coverOpen_) cover_ = value;
      coverRead_ = true;
    } else if (lastKey_ == key && coverOpen_) {
      cover_ += value;
    }
    lastKey_ = std::string(key);
    return true;
  }
  std::string* text = key == "file" ? &pending_.file : key == "title" ? &pending_.title
                                                   : key == "artist" ? &pending_.artist : nullptr;
  if (text != nullptr) {
    // A part that goes on from nothing belongs to no whole: the whole is dropped.
    if (more && lastKey_ != key) {
      text->clear();
    } else {
      *text = more ? *text + value : value;
    }
    lastKey_ = more && lastKey_ != key ? std::string() : std::string(key);
    return true;
  }
  lastKey_.clear();
  if (key != "cue") return true;  // a key of a later version: read as a comment, as every other reader does
  const std::string_view range = line.substr(blank + 1);
  const size_t dash = range.find('-');
  int64_t start = 0, end = 0;
  const bool toEnd = dash != std::string_view::npos && dash + 1 == range.size();
  if (dash == std::string_view::npos || !readFrames(range.substr(0, dash), start) ||
      (!toEnd && (!readFrames(range.substr(dash + 1), end) || end <= start))) {
    // A part of a file that cannot be told is not the whole file either.
    cueUnreadable_ = true;
    return true;
  }
  pending_.startFrame = start;
  if (toEnd) pending_.endFrame.reset(); else pending_.endFrame = end;
  return true;
}

void Collector::trackLine(int entryPosition, TrackSources& into) {
  if (entryPosition >= 0) {
    if (into.tracks.size() <= static_cast<size_t>(entryPosition)) into.tracks.resize(static_cast<size_t>(entryPosition) + 1);
    if (cueUnreadable_) pending_.file.clear();
    pending_.cueUnreadable = cueUnreadable_;
    if (pending_.file.empty()) {
      pending_.startFrame.reset();
      pending_.endFrame.reset();
    }
    into.tracks[static_cast<size_t>(entryPosition)] = pending_;
    if (into.written.size() <= static_cast<size_t>(entryPosition)) into.written.resize(static_cast<size_t>(entryPosition) + 1);
    into.written[static_cast<size_t>(entryPosition)] = section_;
    if (pendingPin_.any()) {
      if (into.pins.size() <= static_cast<size_t>(entryPosition)) into.pins.resize(static_cast<size_t>(entryPosition) + 1);
      into.pins[static_cast<size_t>(entryPosition)] = pendingPin_;
    }
  }
  otherLine();
}

}  // namespace source_lines
