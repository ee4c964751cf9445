#include "platform/text_encoding.h"

#include "platform/iconv_converter.h"
#include "platform/shift_jis.h"

#include <locale.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "platform/utf8_output.h"

namespace {

constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view utf16LeBom = "\xFF\xFE";
constexpr std::string_view utf16BeBom = "\xFE\xFF";

unsigned char byteAt(std::string_view s, std::size_t k) { return static_cast<unsigned char>(s[k]); }

}  // namespace

// The second byte's range is what shuts out overlong forms, surrogates and
// everything above U+10FFFF.
std::size_t utf8SequenceAt(std::string_view s, std::size_t at) {
  const unsigned char lead = byteAt(s, at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (s.size() - at < length) return 0;
  if (byteAt(s, at + 1) < low || byteAt(s, at + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if ((byteAt(s, at + k) & 0xC0) != 0x80) return 0;
  }
  return length;
}

namespace {

void appendUtf8(std::string& out, std::uint32_t c) {
  const auto put = [&out](std::uint32_t b) { out.push_back(static_cast<char>(static_cast<unsigned char>(b))); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

// The locale glibc's iconv transliterates by: it uses the tables of the calling
// thread's locale and has none under "C". Made once and kept, since loading it
// for every call costs more than the conversion; it is only ever read.
locale_t transliterationLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

// What stands in for a character code page 932 lacks. C.UTF-8 is this thread's
// locale for the conversion only, and the previous one is restored; the
// program's own locale is never touched.
class Transliterator {
 public:
  Transliterator() : converter_("CP932//TRANSLIT", "UTF-8") {}

  // The code page 932 bytes for one UTF-8 character: its transliteration, or '?'.
  std::string standIn(std::string_view character) {
    std::string out;
    std::size_t used = 0;
    if (const locale_t locale = transliterationLocale(); locale != static_cast<locale_t>(0)) {
      const locale_t previous = uselocale(locale);
      static_cast<void>(converter_.convert(character, out, used));  // `used` says how far it got
      uselocale(previous);
    }
    // A transliteration that itself has no code page 932 form stops iconv short.
    if (used != character.size()) return "?";
    return out;
  }

 private:
  IconvConverter converter_;
};

}  // namespace

EncodingGuess detectEncoding(std::string_view bytes) {
  if (bytes.starts_with(utf8Bom)) return {TextEncoding::Utf8, utf8Bom.size()};
  if (bytes.starts_with(utf16LeBom)) return {TextEncoding::Utf16Le, utf16LeBom.size()};
  if (bytes.starts_with(utf16BeBom)) return {TextEncoding::Utf16Be, utf16BeBom.size()};
  bool nonAscii = false;
  for (char c : bytes) nonAscii = nonAscii || static_cast<unsigned char>(c) >= 0x80;
  if (nonAscii && isValidUtf8(bytes)) return {TextEncoding::Utf8, 0};
  return {TextEncoding::Cp932, 0};
}

void Utf8Survey::bad(std::size_t offset) {
  if (!inBad_) {
    ++badRuns_;
    if (firstBad_ == none) {
      firstBad_ = offset;
      firstBadLine_ = lines_;
    }
  }
  inBad_ = true;
}

// Two Shift-JIS double-byte characters in a row from `at`: Shift-JIS text
// (a word such as シフト), where a stray byte in UTF-8 text makes one at most.
bool shiftJisWordAt(std::string_view text, std::size_t at) {
  for (int character = 0; character < 2; ++character, at += 2) {
    if (at + 1 >= text.size() || !isLeadByte(static_cast<unsigned char>(text[at])) ||
        !isTrailByte(static_cast<unsigned char>(text[at + 1]))) {
      return false;
    }
  }
  return true;
}

void Utf8Survey::feed(std::string_view bytes) {
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (cp932Lead_) {
      cp932Valid_ = cp932Valid_ && isTrailByte(c);
      cp932Lead_ = false;
    } else if (isLeadByte(c)) {
      cp932Lead_ = true;
    } else if (c == 0x80 || c == 0xA0 || c >= 0xFD) {
      cp932Valid_ = false;
    }
  }
  std::string joined;
  std::string_view text = bytes;
  if (!carry_.empty()) {
    joined = carry_ + std::string(bytes);
    text = joined;
  }
  const std::size_t base = offset_;
  carry_.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c == '\n') ++lines_;
      inBad_ = false;
      ++i;
      continue;
    }
    const std::size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (length == 0) {
      if (shiftJisWordAt(text, i)) ++shiftJisWords_;
      bad(base + i);
      ++i;
      continue;
    }
    if (i + length > text.size()) {
      bool prefix = true;  // what there is of it may still come out whole
      for (std::size_t k = i + 1; k < text.size(); ++k) prefix = prefix && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80;
      if (prefix) {
        carry_.assign(text.substr(i));
        break;
      }
      if (shiftJisWordAt(text, i)) ++shiftJisWords_;
      bad(base + i);
      ++i;
      continue;
    }
    if (isValidUtf8(text.substr(i, length))) {
      ++multibyte_;
      inBad_ = false;
      i += length;
    } else {
      if (shiftJisWordAt(text, i)) ++shiftJisWords_;
      bad(base + i);
      ++i;
    }
  }
  offset_ = base + text.size() - carry_.size();
}

void Utf8Survey::finish() {
  if (carry_.empty()) return;
  bad(offset_);
  offset_ += carry_.size();
  carry_.clear();
}

bool isValidUtf8(std::string_view bytes, std::size_t* badOffset) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = utf8SequenceAt(bytes, at);
    if (length == 0) {
      if (badOffset != nullptr) *badOffset = at;
      return false;
    }
    at += length;
  }
  return true;
}

bool utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& out, std::size_t* badOffset) {
  out.clear();
  out.reserve(bytes.size() * 3 / 2);
  const auto unitAt = [&](std::size_t at) -> std::uint32_t {
    const std::uint32_t first = byteAt(bytes, at);
    const std::uint32_t second = byteAt(bytes, at + 1);
    return bigEndian ? (first << 8 | second) : (second << 8 | first);
  };
  const auto fail = [&](std::size_t at) {
    if (badOffset != nullptr) *badOffset = at;
    return false;
  };
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < 2) return fail(at);
    const std::uint32_t unit = unitAt(at);
    if (unit >= 0xDC00 && unit <= 0xDFFF) return fail(at);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (bytes.size() - at < 4) return fail(at);
      const std::uint32_t low = unitAt(at + 2);
      if (low < 0xDC00 || low > 0xDFFF) return fail(at);
      appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      at += 4;
    } else {
      appendUtf8(out, unit);
      at += 2;
    }
  }
  return true;
}

std::string utf8ToCp932(std::string_view utf8, std::vector<Substitution>* changes) {
  IconvConverter plain("CP932", "UTF-8");
  std::string out;
  out.reserve(utf8.size());
  std::optional<Transliterator> transliterator;  // set up only when a character needs it
  std::string_view rest = utf8;
  while (!rest.empty()) {
    std::size_t used = 0;
    static_cast<void>(plain.convert(rest, out, used));  // what stopped it is handled below
    rest.remove_prefix(used);
    if (rest.empty()) break;
    // Bytes that are not UTF-8 at all stand in one at a time.
    const std::size_t length = utf8SequenceAt(rest, 0);
    const std::string_view character = rest.substr(0, length == 0 ? 1 : length);
    if (!transliterator) transliterator.emplace();
    const std::string standIn = transliterator->standIn(character);
    out.append(standIn);
    if (changes != nullptr) changes->push_back({std::string(character), cp932ToUtf8(standIn)});
    rest.remove_prefix(character.size());
  }
  return out;
}

std::string cp932ToUtf8(std::string_view cp932) {
  std::string out;
  Cp932ToUtf8 converter;
  if (!converter.usable()) {
    // Without the C library's code page 932 table only ASCII can be read.
    for (char c : cp932) out.append(static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : "\xEF\xBF\xBD");
    return out;
  }
  converter.convert(cp932, out);
  converter.finish(out);
  return out;
}
