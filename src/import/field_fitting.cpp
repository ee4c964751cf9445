/*
 * Turns a track's title or artist into bounded code page 932 bytes that the data file's reader
 * takes as one field, and brings dates and lengths into fixed forms. fitText works in a fixed
 * order: input to UTF-8, UTF-8 to code page 932, reserved and control characters replaced, outer
 * blanks trimmed, and the cut last, because a full-width form takes two bytes where the plain
 * character took one. The changes are gathered as messages beside the bytes, except the trimming,
 * which goes unmentioned.
 */
#include "import/field_fitting.h"

#include <cstdint>

#include "platform/shift_jis.h"
#include "platform/text_encoding.h"
#include "platform/message_catalogue.h"

namespace {

// `ascii` is matched against converted bytes, while `fullWidth` is UTF-8 and must itself be
// converted before it is appended to them.
struct Replacement {
  char ascii;
  const char* fullWidth;
  const char* change;
};

// The reader splits fields at ',' and starts a comment at ';' even inside
// quotes, and drops every '"'; the full-width forms read the same to a person.
constexpr Replacement kReplacements[] = {
    {',', "\xEF\xBC\x8C", "',' written as full-width '\xEF\xBC\x8C'"},
    {';', "\xEF\xBC\x9B", "';' written as full-width '\xEF\xBC\x9B'"},
    {'"', "\xEF\xBC\x82", "'\"' written as full-width '\xEF\xBC\x82'"},
};

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The full-width form of replacement k, as code page 932 bytes.
const std::string& fullWidth(std::size_t k) {
  // Converted once, at the first call. The list is written out by hand, so a new row in
  // kReplacements needs its entry here too, or forms[k] reads past the end.
  static const std::string forms[] = {utf8ToCp932(kReplacements[0].fullWidth), utf8ToCp932(kReplacements[1].fullWidth),
                                      utf8ToCp932(kReplacements[2].fullWidth)};
  return forms[k];
}

}  // namespace

// UTF-8 is tried first, so bytes valid in both encodings count as UTF-8.
std::string asUtf8(std::string_view text) {
  if (isValidUtf8(text)) return std::string(text);
  return cp932ToUtf8(text);
}

// Walks from the front, because a trail byte can have a lead byte's value and the byte at the cut
// alone does not show where a character begins. Two double-byte characters cut to 3 bytes leave 2.
std::string_view cutCp932(std::string_view cp932, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < cp932.size()) {
    const std::size_t width = isLeadByte(static_cast<unsigned char>(cp932[end])) ? 2 : 1;
    if (end + width > maxBytes) break;
    end += width;
  }
  // A lone lead byte at the very end counts as two, which can carry `end` one past the size.
  return cp932.substr(0, end < cp932.size() ? end : cp932.size());
}

FittedText fitText(std::string_view text, std::size_t maxBytes) {
  FittedText fitted;
  const std::string utf8 = asUtf8(text);
  // Valid UTF-8 comes back unchanged, so a difference means the fallback was taken.
  if (utf8 != text) fitted.changes.push_back(inNotesLanguage("not UTF-8: read as Shift-JIS"));

  std::vector<Substitution> substitutions;
  const std::string converted = utf8ToCp932(utf8, &substitutions);
  for (const Substitution& s : substitutions) {
    fitted.changes.push_back(inNotesLanguage("'%s' has no Shift-JIS form: written as '%s'", s.original.c_str(),
                                             s.replacement.c_str()));
  }

  // On the code page 932 bytes, after the conversion: a transliteration can
  // bring a ',' of its own (U+FE50 becomes one).
  std::string clean;
  bool replaced[std::size(kReplacements)] = {};
  bool control = false;
  for (std::size_t i = 0; i < converted.size(); ++i) {
    const char c = converted[i];
    // Taking both bytes together keeps the scan in step: a trail byte read as a lead byte would
    // carry the next character along unchecked, a ',' included.
    if (isLeadByte(static_cast<unsigned char>(c)) && i + 1 < converted.size()) {
      clean += c;
      clean += converted[++i];
      continue;
    }
    bool done = false;
    for (std::size_t k = 0; k < std::size(kReplacements) && !done; ++k) {
      if (c == kReplacements[k].ascii) {
        clean += fullWidth(k);
        replaced[k] = true;
        done = true;
      }
    }
    if (done) continue;
    if (isControl(static_cast<unsigned char>(c))) {
      clean += ' ';
      control = true;
      continue;
    }
    clean += c;
  }
  for (std::size_t k = 0; k < std::size(kReplacements); ++k) {
    if (replaced[k]) fitted.changes.push_back(kReplacements[k].change);
  }
  if (control) fitted.changes.push_back("control characters written as blanks");

  // Blanks at the ends only take room.
  const std::size_t first = clean.find_first_not_of(' ');
  // Text of blanks alone becomes empty. The ideographic space is two other bytes, so it stays.
  clean = first == std::string::npos ? std::string() : clean.substr(first, clean.find_last_not_of(' ') - first + 1);

  if (clean.size() <= maxBytes) {
    fitted.cp932 = clean;
    return fitted;
  }
  // A cut text ends in the ellipsis, so a listing shows it was cut, not a
  // stump that reads as the whole title.
  const bool marked = maxBytes >= kEllipsis.size();
  // With a limit of 26, a 30-byte text keeps up to 24 bytes plus the ellipsis's two; if a
  // double-byte character straddles byte 24, it keeps 23 and ends at 25. A limit below two has no
  // room for the mark and gets a plain cut.
  fitted.cp932 = std::string(cutCp932(clean, marked ? maxBytes - kEllipsis.size() : maxBytes));
  if (marked) fitted.cp932 += kEllipsis;
  // One byte short of the limit when a double-byte character would straddle it.
  const std::size_t size = fitted.cp932.size();
  const std::string bytes = std::to_string(size), most = std::to_string(maxBytes);
  if (size < maxBytes) {
    fitted.changes.push_back(
        marked ? inNotesLanguage("shortened to %s Shift-JIS bytes (at most %s), ending in '\xE2\x80\xA6'",
                                 bytes.c_str(), most.c_str())
               : inNotesLanguage("shortened to %s Shift-JIS bytes (at most %s)", bytes.c_str(), most.c_str()));
  } else {
    fitted.changes.push_back(marked
                                 ? inNotesLanguage("shortened to %s Shift-JIS bytes, ending in '\xE2\x80\xA6'",
                                                   bytes.c_str())
                                 : inNotesLanguage("shortened to %s Shift-JIS bytes", bytes.c_str()));
  }
  return fitted;
}

// Falls back to the year when the rest is no full date: "1999-05" gives "1999". A fifth digit
// rules out even the year, so "19990501" gives nothing.
std::string releaseDate(std::string_view tag) {
  const std::size_t first = tag.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  tag.remove_prefix(first);
  auto digits = [&](std::size_t from, std::size_t count) {
    if (tag.size() < from + count) return false;
    for (std::size_t i = from; i < from + count; ++i) {
      if (tag[i] < '0' || tag[i] > '9') return false;
    }
    return true;
  };
  const bool fourDigits = digits(0, 4) && (tag.size() == 4 || tag[4] < '0' || tag[4] > '9');
  if (!fourDigits) return {};
  const bool fullDate = tag.size() >= 10 && tag[4] == '-' && digits(5, 2) && tag[7] == '-' && digits(8, 2) &&
                        (tag.size() == 10 || tag[10] < '0' || tag[10] > '9');
  return std::string(tag.substr(0, fullDate ? 10 : 4));
}

// Negative lengths show as 0:00; 3725 seconds give 62:05.
std::string minutesAndSeconds(int32_t seconds) {
  const int32_t s = seconds < 0 ? 0 : seconds;
  const std::string ss = std::to_string(s % 60);
  return std::to_string(s / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss;
}
