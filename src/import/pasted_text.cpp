#include "import/pasted_text.h"

#include <optional>

#include "import/text_decoding.h"

namespace {

// --- Characters -----------------------------------------------------------
// A line is read as code points twice over: as written, for the title and
// artist, and folded (full-width forms, dashes and blanks of every kind to
// their ASCII form, letters to lower case) for finding the parts, one for one.

std::u32string decoded(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // The mask leaves the lead byte's payload: 0x7F >> 3 is 0x0F for three bytes. E3 81 82 runs
    // through 0x3 and 0xC1 to 0x3042.
    char32_t c = length == 1 ? char32_t{lead} : static_cast<char32_t>(lead & (0x7Fu >> length));
    bool valid = length == 1 ? lead < 0x80 : i + length <= utf8.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // A malformed or cut-off sequence gives one U+FFFD for its lead byte, and reading goes on at
    // the very next byte, so the text behind it is kept.
    out += valid ? c : U'\uFFFD';
    i += valid ? length : 1;
  }
  return out;
}

std::string encoded(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

char32_t folded(char32_t c) {
  // This has to come first: full-width A (0xFF21) becomes 0x41 here and is then lowered to 'a'
  // further down.
  if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width ASCII
  if (c == 0x3000 || c == 0x00A0 || c == 0x202F || c == '\t' || (c >= 0x2000 && c <= 0x200A)) return ' ';
  // Dashes of every kind, but not the katakana long vowel mark ー, which is
  // part of a word.
  if ((c >= 0x2010 && c <= 0x2015) || c == 0x2212 || c == 0x2E3A || c == 0x2E3B || c == 0xFE31 || c == 0xFE32 ||
      c == 0xFE58 || c == 0xFE63) {
    return '-';
  }
  if (c == 0x2236 || c == 0xFE55) return ':';
  if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
  return c;
}

struct Line {
  std::u32string text;  // as written
  std::u32string fold;  // the same length, folded
};

Line lineOf(std::u32string_view text) {
  Line line{std::u32string(text), {}};
  // One code point out for each one in keeps the lengths equal; a folding that added or dropped
  // one would shift the cuts made in text.
  for (const char32_t c : text) line.fold += folded(c);
  return line;
}

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isBlank(char32_t c) { return c == ' '; }

// [from, to) without the blanks at its ends.
void trim(const Line& line, std::size_t& from, std::size_t& to) {
  while (from < to && isBlank(line.fold[from])) ++from;
  while (to > from && isBlank(line.fold[to - 1])) --to;
}

std::string textOf(const Line& line, std::size_t from, std::size_t to) {
  trim(line, from, to);
  return encoded(std::u32string_view(line.text).substr(from, to - from));
}

// The span must hold digits only, as none is checked here; an empty one gives 0.
int numberAt(const std::u32string& fold, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = from; i < to; ++i) n = n * 10 + static_cast<int>(fold[i] - '0');
  return n;
}

// A start at or past the end gives 0, so callers can look one character ahead without checking the
// size.
std::size_t digitsFrom(const std::u32string& fold, std::size_t i) {
  std::size_t end = i;
  while (end < fold.size() && isDigit(fold[end])) ++end;
  return end - i;
}

// --- Times ----------------------------------------------------------------

struct Time {
  std::size_t from = 0, to = 0;  // the span, brackets around it included
  int64_t seconds = 0;
};

// The first part of a time may be long (75:20, 1000:00); past six digits it
// is no time anyone writes.
constexpr std::size_t kLongestFirstPart = 6;

// m:ss or h:mm:ss starting at `i`, standing alone (no digit or ':' beside it).
std::optional<Time> timeAt(const std::u32string& fold, std::size_t i) {
  if (i > 0 && (isDigit(fold[i - 1]) || fold[i - 1] == ':')) return std::nullopt;
  std::size_t parts[3] = {};
  std::size_t lengths[3] = {};
  std::size_t count = 0;
  std::size_t at = i;
  while (count < 3) {
    const std::size_t length = digitsFrom(fold, at);
    if (length == 0) return std::nullopt;
    parts[count] = at;
    lengths[count++] = length;
    at += length;
    if (at < fold.size() && fold[at] == ':' && count < 3) {
      ++at;
      continue;
    }
    break;
  }
  if (count < 2 || (at < fold.size() && (isDigit(fold[at]) || fold[at] == ':'))) return std::nullopt;
  // The first part may be long (75:20); the others are two digits under 60.
  // A time too long for a data file is still a time, said to be too long.
  if (lengths[0] > kLongestFirstPart) return std::nullopt;
  int64_t seconds = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (k > 0 && lengths[k] != 2) return std::nullopt;  // before its value is read: it may be long
    const int value = numberAt(fold, parts[k], parts[k] + lengths[k]);
    if (k > 0 && value > 59) return std::nullopt;
    seconds = seconds * 60 + value;
  }
  return Time{i, at, seconds};
}

// The last time in the line, with the brackets around it.
std::optional<Time> lastTime(const Line& line) {
  std::optional<Time> found;
  // Each later match replaces the one before, so in "5:15 (Live) 4:59" the time is 4:59 and 5:15
  // stays in the title.
  for (std::size_t i = 0; i < line.fold.size(); ++i) {
    if (const std::optional<Time> time = timeAt(line.fold, i)) found = time;
  }
  if (!found) return found;
  std::size_t before = found->from;
  std::size_t after = found->to;
  while (before > 0 && isBlank(line.fold[before - 1])) --before;
  while (after < line.fold.size() && isBlank(line.fold[after])) ++after;
  // Only a matching pair widens the span, blanks inside it included. Otherwise "Song (3:45)" would
  // leave a "(" at the end of the title, as brackets are not separators.
  if (before > 0 && after < line.fold.size() &&
      ((line.fold[before - 1] == '(' && line.fold[after] == ')') ||
       (line.fold[before - 1] == '[' && line.fold[after] == ']'))) {
    found->from = before - 1;
    found->to = after + 1;
  }
  return found;
}

bool isWholeTime(const Line& line, std::size_t from, std::size_t to, int64_t& seconds) {
  trim(line, from, to);
  const Line part = lineOf(std::u32string_view(line.text).substr(from, to - from));
  const std::optional<Time> time = lastTime(part);
  if (!time || time->from != 0 || time->to != part.fold.size()) return false;
  seconds = time->seconds;
  return true;
}

// --- Positions and headings -----------------------------------------------

struct Position {
  std::size_t end = 0;  // where the title begins; 0 when there is no position
  int number = 0;
};

// "1." "01)" "1 " (when it is next in order), "A1", "1-01" at the start.
Position positionAt(const Line& line, int previous) {
  const std::u32string& f = line.fold;
  std::size_t at = 0;
  int number = 0;
  bool sure = false;
  // The written character is tested beside the folded one, so only a capital counts as a side: "A1
  // Title" has a position, "a1 Title" has none.
  if (!f.empty() && f[0] >= 'a' && f[0] <= 'h' && line.text[0] <= 'Z' && digitsFrom(f, 1) >= 1 &&
      digitsFrom(f, 1) <= 2) {
    at = 1 + digitsFrom(f, 1);  // a vinyl side's position, A1
    number = numberAt(f, 1, at);
    sure = true;
  } else if (const std::size_t n = digitsFrom(f, 0); n >= 1 && n <= 3) {
    at = n;
    number = numberAt(f, 0, n);
    if (at < f.size() && f[at] == '-' && digitsFrom(f, at + 1) >= 1 && digitsFrom(f, at + 1) <= 2) {
      const std::size_t track = at + 1;
      at = track + digitsFrom(f, track);  // disc and track, 1-01
      number = numberAt(f, track, at);
      sure = true;
    }
  } else {
    // No digits at the start, or more than three: "1999 Title" keeps its number in the title.
    return {};
  }
  if (at < f.size() && (f[at] == '.' || f[at] == ')')) {
    ++at;
    sure = true;
  } else if (at >= f.size() || !isBlank(f[at])) {
    return {};  // 3:45, 2nd, 1st: not a position
  }
  // `sure` marks the forms whose letter or punctuation already settles it. After position 4 a bare
  // "5 Title" gives 5, while "7 Title" keeps the 7 in its title.
  if (!sure && number != 1 && number != previous + 1) return {};
  while (at < f.size() && (isBlank(f[at]) || f[at] == '-' || f[at] == '.')) ++at;
  return {at, number};
}

bool startsWith(const std::u32string& fold, std::u32string_view word) { return fold.rfind(word, 0) == 0; }

// Side A, Disc 2, CD1, LP 2, A面, ディスク2: a heading however the line goes on;
// Tracklist, Tracks, 曲目 as the whole line.
bool isHeading(const Line& line) {
  const std::u32string& f = line.fold;
  const std::u32string_view whole(f.data(), !f.empty() && f.back() == ':' ? f.size() - 1 : f.size());
  for (const std::u32string_view word : {U"tracklist", U"track list", U"tracklisting", U"track listing", U"tracks",
                                          U"setlist", U"曲目", U"収録曲", U"曲目リスト"}) {
    if (whole == word) return true;
  }
  if (f.size() >= 2 && f[0] >= 'a' && f[0] <= 'h' && f[1] == U'面') return true;
  for (const std::u32string_view word : {U"side", U"disc", U"disk", U"cd", U"lp", U"record", U"ディスク"}) {
    if (!startsWith(f, word)) continue;
    std::size_t at = word.size();
    while (at < f.size() && isBlank(f[at])) ++at;
    std::size_t end = at + std::min<std::size_t>(digitsFrom(f, at), 2);
    if (end == at && at < f.size() && f[at] >= 'a' && f[at] <= 'h') end = at + 1;
    if (end == at) continue;
    if (end == f.size() || !((f[end] >= 'a' && f[end] <= 'z') || isDigit(f[end]))) return true;
  }
  return false;
}

// --- One line -------------------------------------------------------------

bool isSeparator(char32_t c) {
  return isBlank(c) || c == '-' || c == '|' || c == '/' || c == ',' || c == ':' || c == 0x00B7 || c == 0x2022;
}

// A title in quotes loses them.
std::string unquoted(std::string title) {
  for (const auto& [open, close] : {std::pair{"\"", "\""}, {"“", "”"}, {"「", "」"}, {"『", "』"}}) {
    const std::string o = open;
    const std::string c = close;
    // Sizes are in bytes, three for each non-ASCII mark. The strict > leaves a title of nothing
    // but two quotes alone, so unquoting never empties one.
    if (title.size() > o.size() + c.size() && title.rfind(o, 0) == 0 &&
        title.compare(title.size() - c.size(), c.size(), c) == 0) {
      return title.substr(o.size(), title.size() - o.size() - c.size());
    }
  }
  return title;
}

// Title - Artist in [begin, end): split at the last dash with blanks on both
// sides, else all title.
void splitTitle(const Line& line, std::size_t begin, std::size_t end, PastedLine& read) {
  std::size_t dash = std::u32string::npos;
  // The last match wins: "One - Two - Three" gives the title "One - Two" and the artist "Three".
  // The bounds keep both neighbours of the dash inside the span.
  for (std::size_t i = begin + 1; i + 1 < end; ++i) {
    if (line.fold[i] == '-' && isBlank(line.fold[i - 1]) && isBlank(line.fold[i + 1])) dash = i;
  }
  read.title = unquoted(textOf(line, begin, dash == std::u32string::npos ? end : dash));
  read.artist = dash == std::u32string::npos ? std::string() : textOf(line, dash + 1, end);
}

// Title, Artist, Album, 3:45 in columns: the time is a whole column, the
// first one a position when it is a number; the first two text columns are
// title and artist, the rest is dropped. Nothing when no column is a time or
// only one holds text.
std::optional<PastedLine> readColumns(const std::u32string& text) {
  std::vector<Line> columns;
  for (std::size_t from = 0; from <= text.size();) {
    std::size_t tab = text.find(U'\t', from);
    if (tab == std::u32string::npos) tab = text.size();
    Line column = lineOf(std::u32string_view(text).substr(from, tab - from));
    std::size_t a = 0;
    std::size_t b = column.fold.size();
    trim(column, a, b);
    if (b > a) columns.push_back(lineOf(std::u32string_view(column.text).substr(a, b - a)));
    from = tab + 1;
  }
  PastedLine read;
  read.kind = PastedLine::Kind::Track;
  std::optional<std::size_t> timeColumn;
  int64_t seconds = 0;
  for (std::size_t k = columns.size(); k-- > 0 && !timeColumn;) {
    if (isWholeTime(columns[k], 0, columns[k].fold.size(), seconds)) timeColumn = k;
  }
  // 0:00 and a time too long are said by the reading of the line as a whole.
  if (!timeColumn || seconds == 0 || seconds > longestTrackSeconds) return std::nullopt;
  read.seconds = static_cast<int32_t>(seconds);
  std::vector<const Line*> texts;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    if (k == *timeColumn) continue;
    const Line& c = columns[k];
    if (k == 0 && digitsFrom(c.fold, 0) > 0 &&
        digitsFrom(c.fold, 0) == c.fold.size() - (c.fold.back() == '.' ? 1 : 0) && c.fold.size() <= 4) {
      read.position = numberAt(c.fold, 0, digitsFrom(c.fold, 0));
      continue;
    }
    texts.push_back(&c);
  }
  if (texts.empty()) return std::nullopt;
  // One text beside the time may be "Title - Artist".
  if (texts.size() == 1) {
    splitTitle(*texts[0], 0, texts[0]->fold.size(), read);
    return read;
  }
  read.title = unquoted(textOf(*texts[0], 0, texts[0]->fold.size()));
  read.artist = textOf(*texts[1], 0, texts[1]->fold.size());
  for (std::size_t k = 2; k < texts.size(); ++k) {
    read.dropped += (read.dropped.empty() ? "" : ", ") + textOf(*texts[k], 0, texts[k]->fold.size());
  }
  return read;
}

}  // namespace

PastedLine readPastedLine(std::string_view utf8, int previousPosition) {
  std::u32string text = decoded(utf8);
  const Line line = lineOf(text);
  std::size_t from = 0;
  std::size_t to = line.fold.size();
  trim(line, from, to);
  PastedLine read;
  if (from == to) return read;
  if (isHeading(lineOf(std::u32string_view(text).substr(from, to - from)))) {
    read.kind = PastedLine::Kind::Heading;
    read.text = textOf(line, from, to);
    return read;
  }
  if (text.find(U'\t') != std::u32string::npos) {
    if (std::optional<PastedLine> columns = readColumns(text)) return *columns;
    for (char32_t& c : text) c = c == '\t' ? U' ' : c;  // not columns: a blank like any other
  }

  const Line body = lineOf(std::u32string_view(text).substr(from, to - from));
  Position position = positionAt(body, previousPosition);
  // A number alone on its line (1, 01., 1)) is a track's position.
  const std::size_t lone = digitsFrom(body.fold, 0);
  const std::size_t size = body.fold.size();
  if (position.end == 0 && lone >= 1 && lone <= 3 &&
      (lone == size || (lone + 1 == size && (body.fold[lone] == '.' || body.fold[lone] == ')')))) {
    position = {size, numberAt(body.fold, 0, lone)};
  }
  const Line rest = lineOf(std::u32string_view(body.text).substr(position.end));
  const std::optional<Time> time = lastTime(rest);
  read.kind = PastedLine::Kind::Fault;
  if (!time) {
    // A position, a title, or both: a part of a track whose time follows.
    read.kind = PastedLine::Kind::Part;
    read.text = "no time (m:ss) in this line";
    read.position = position.number;
    std::size_t begin = 0;
    std::size_t end = rest.fold.size();
    while (begin < end && isSeparator(rest.fold[begin])) ++begin;
    if (begin < end) splitTitle(rest, begin, end, read);
    return read;
  }
  if (time->seconds == 0) {
    read.text = "a time of 0:00";
    return read;
  }
  if (time->seconds > longestTrackSeconds) {
    read.text = "the time " + textOf(rest, time->from, time->to) +
                " is longer than a data file's time field holds (99999:59)";
    return read;
  }
  // -0:01: a dash against the time, with nothing or a blank before it.
  const std::size_t digits = time->from;
  if (digits > 0 && rest.fold[digits - 1] == '-' && (digits == 1 || isBlank(rest.fold[digits - 2]))) {
    read.note = "'" + textOf(rest, digits - 1, time->to) + "' read as " + textOf(rest, digits, time->to) +
                ": a track has no negative length";
  }
  std::size_t end = time->from;
  while (end > 0 && isSeparator(rest.fold[end - 1])) --end;
  std::size_t begin = 0;
  std::string after = textOf(rest, time->to, rest.fold.size());
  if (end == 0 && !after.empty()) {
    begin = time->to;  // 3:45 Title
    end = rest.fold.size();
    after.clear();
  }
  while (begin < end && isSeparator(rest.fold[begin])) ++begin;
  if (begin == end) {
    // A time alone: the end of a track whose other parts came before.
    read.kind = PastedLine::Kind::Part;
    read.text = "no title beside the time";
    read.seconds = static_cast<int32_t>(time->seconds);
    read.position = position.number;
    return read;
  }
  read.kind = PastedLine::Kind::Track;
  read.seconds = static_cast<int32_t>(time->seconds);
  read.position = position.number;
  read.dropped = after;
  splitTitle(rest, begin, end, read);
  return read;
}

namespace {

// A track given in parts, line by line, until its time ends it.
struct Parts {
  struct Given {
    std::string where;
    std::string raw;
    std::string why;  // the fault, should the track never be whole
  };
  std::vector<Given> lines;
  int position = 0;
  std::string title;
  std::string artist;
  std::string dropped;
  bool blank = false;  // a blank line came between them

  bool empty() const { return lines.empty(); }
};

}  // namespace

std::vector<ImportedTrack> readPastedText(const std::string& bytes, const std::string& shown, ImportLog& log) {
  std::vector<ImportedTrack> tracks;
  std::string reason;
  const std::optional<std::string> text = decodeText(bytes, false, reason);
  if (!text) {
    log.fault(shown, reason);
    return tracks;
  }
  int previous = 0;
  int lineNumber = 0;
  int groups = 0;
  bool broken = true;  // a group starts at the first track
  std::string heading;
  int droppedLines = 0;
  std::string firstDropped;
  Parts parts;
  bool lastFromParts = false;  // the track before was given in parts

  auto addTrack = [&](ImportedTrack track, int position, const std::string& dropped, int number) {
    if (broken) {
      ++groups;
      // The first group is marked only when it has a heading.
      if (!heading.empty() || groups > 1) track.comment = heading.empty() ? "group " + std::to_string(groups) : heading;
      heading.clear();
      broken = false;
    }
    if (!dropped.empty() && droppedLines++ == 0) {
      firstDropped = "line " + std::to_string(number) + ": '" + dropped + "'";
    }
    if (position > 0) previous = position;
    tracks.push_back(std::move(track));
  };
  // Parts that never became a track are each the fault they are alone.
  auto dropParts = [&]() {
    for (const Parts::Given& given : parts.lines) log.fault(given.where, given.why + ": '" + given.raw + "'");
    if (parts.blank) broken = true;
    parts = Parts{};
  };

  for (std::size_t from = 0; from < text->size();) {
    // A line ends at LF, CR LF or a lone CR, as an old Mac's text ends them.
    std::size_t end = text->find_first_of("\r\n", from);
    if (end == std::string::npos) end = text->size();
    const std::string_view raw = std::string_view(*text).substr(from, end - from);
    from = end + (text->compare(end, 2, "\r\n") == 0 ? 2 : 1);
    ++lineNumber;
    const std::string where = shown + ":" + std::to_string(lineNumber);
    const PastedLine line = readPastedLine(raw, previous);
    switch (line.kind) {
      case PastedLine::Kind::Blank:
        // Between tracks given in parts a blank line is how the page set
        // them apart, not a new group: only a heading starts one there.
        if (!parts.empty()) parts.blank = true;
        else if (!lastFromParts) broken = true;
        break;
      case PastedLine::Kind::Heading:
        dropParts();
        broken = true;
        heading = line.text;
        break;
      case PastedLine::Kind::Fault:
        dropParts();
        log.fault(where, line.text + ": '" + std::string(raw) + "'");
        break;
      case PastedLine::Kind::Part:
        if (line.seconds > 0) {
          // The time: a track when a title came before it.
          if (parts.title.empty()) {
            parts.lines.push_back({where, std::string(raw), line.text});
            dropParts();
            break;
          }
          ImportedTrack track;
          track.source = parts.lines.front().where;
          track.title = parts.title;
          track.artist = parts.artist;
          track.seconds = line.seconds;
          const int position = line.position > 0 ? line.position : parts.position;
          const std::string dropped = parts.dropped;
          const int first = lineNumber - static_cast<int>(parts.lines.size());
          parts = Parts{};
          addTrack(std::move(track), position, dropped, first);
          lastFromParts = true;
          break;
        }
        // A position begins a track; a second text line is the artist, others
        // are dropped.
        if (line.position > 0) dropParts();
        if (line.position > 0) parts.position = line.position;
        if (parts.title.empty()) {
          parts.title = line.title;
          parts.artist = line.artist;
        } else if (parts.artist.empty() && line.artist.empty()) {
          parts.artist = line.title;
        } else if (!line.title.empty()) {
          parts.dropped += (parts.dropped.empty() ? "" : ", ") + line.title;
        }
        parts.lines.push_back({where, std::string(raw), line.text});
        break;
      case PastedLine::Kind::Track: {
        dropParts();
        ImportedTrack track;
        track.source = where;
        track.title = line.title;
        track.artist = line.artist;
        track.seconds = line.seconds;
        if (!line.note.empty()) log.note(where, line.note);
        addTrack(std::move(track), line.position, line.dropped, lineNumber);
        lastFromParts = false;
        break;
      }
    }
  }
  dropParts();
  if (droppedLines > 0) {
    log.note(shown, "left out what " + std::to_string(droppedLines) +
                        (droppedLines == 1 ? " line holds" : " lines hold") + " beside title, artist and time (" +
                        firstDropped + ")");
  }
  return tracks;
}
