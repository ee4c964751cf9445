/*
 * Picks the language of a text, finds its Japanese in a .mo catalogue held in memory, and formats
 * it by printf's rules. The choice in chosen comes first; while it is Auto, the note functions go
 * by the environment, but the chosen-language functions stay English. A lookup goes through a
 * binary search of the catalogue and a comparison of printf directives, and a miss at either gives
 * the English back. The choice is read anew at each call, while the catalogue and the locale
 * answers are worked out once and kept.
 */
#include "platform/message_catalogue.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/environment.h"
#include "platform/input_file.h"
#include "platform/loadable_module.h"
#include "platform/text_encoding.h"

// Why not gettext's own dgettext: glibc looks a catalogue up by the program's
// LC_MESSAGES locale, and this program keeps the "C" locale so that its bytes
// never depend on the user's. The .mo form is small and fixed, so the program
// reads its one catalogue itself, found from its own folder as its modules are.

namespace {

Language chosen = Language::Auto;

// The catalogue as installed, from the executable's folder (bin/ finds
// ../share/locale), in the build tree and under any prefix alike.
constexpr const char* kCatalogue = "/" TAPLAN_CATALOGUE;

// Reads the file on the first call and keeps it for the rest of the process, so pointers into it
// stay valid. An unreadable file becomes an empty catalogue, in which each lookup fails and the
// English stands.
const MoCatalogue& japaneseCatalogue() {
  static const MoCatalogue catalogue = [] {
    const std::string folder = executableFolder();
    std::string reason;
    std::optional<std::string> bytes;
    if (!folder.empty()) bytes = readWholeFile(folder + kCatalogue, reason);
    return MoCatalogue(bytes ? std::move(*bytes) : std::string());
  }();
  return catalogue;
}

// Copies the word out because a catalogue offset need not be aligned for a uint32_t. The caller
// must have checked that four bytes are there.
uint32_t word(const std::string& bytes, size_t at, bool swapped) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return swapped ? __builtin_bswap32(value) : value;
}

constexpr uint32_t kMagic = 0x950412deu;

}  // namespace

bool parseLanguage(std::string_view text, Language& language) {
  const auto is = [text](const char* name) {
    // Setting bit 0x20 folds ASCII capitals: 'J' (0x4A) becomes 'j' (0x6A). The size is tested
    // first, so text[1] exists.
    return text.size() == 2 && (text[0] | 0x20) == name[0] && (text[1] | 0x20) == name[1];
  };
  if (is("en")) language = Language::English;
  else if (is("ja")) language = Language::Japanese;
  else return false;
  return true;
}

bool languageFromEnvironment(Language& language) {
  language = Language::Auto;
  const char* value = std::getenv("TAPLAN_LANG");
  // Unset and empty both count as Auto. parseLanguage leaves its argument alone when it fails, so
  // language is still Auto when this returns false.
  return value == nullptr || *value == '\0' || parseLanguage(value, language);
}

void chooseNoteLanguage(Language language) { chosen = language; }

Language chosenNoteLanguage() { return chosen; }

bool isJapaneseLocale(std::string_view locale) {
  // The name must end after "ja" or go on with a separator, so a longer word that begins with "ja"
  // does not match.
  return locale.size() >= 2 && locale.substr(0, 2) == "ja" &&
         (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
}

std::string messagesLanguage(const char* language, const char* lcAll, const char* lcMessages, const char* lang) {
  std::string locale;
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  // This test comes before LANGUAGE is looked at: under C, including C.UTF-8, a LANGUAGE of "ja"
  // has no effect.
  if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return {};
  if (language != nullptr && *language != '\0') {
    const std::string_view list = language;
    // Only the first of the list counts: "ja:en" gives "ja". Without a colon, find gives npos and
    // substr keeps the whole.
    return std::string(list.substr(0, list.find(':')));
  }
  return locale;
}

bool notesInJapanese() {
  if (chosen != Language::Auto) return chosen == Language::Japanese;
  // The environment is asked once; a later change to it is not seen, whereas a later
  // chooseNoteLanguage is, being tested above.
  static const bool japanese = isJapaneseLocale(messagesLanguage(
      std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));
  return japanese;
}

std::optional<bool> localeNameSaysUtf8(std::string_view locale) {
  if (locale.empty() || locale == "C" || locale == "POSIX") return false;
  // The modifier goes first, so that it does not end up in the codeset: "ja_JP.UTF-8@x" leaves
  // "UTF-8", which the loop below turns into "utf8".
  locale = locale.substr(0, locale.find('@'));
  const size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string codeset;
  for (const char c : locale.substr(dot + 1)) {
    if (c != '-') codeset += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return codeset == "utf8";
}

std::string printfDirectives(std::string_view format) {
  std::string directives;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    const size_t from = i++;
    while (i < format.size() && std::strchr("-+ #0123456789.*$hlLqjzt'I", format[i]) != nullptr) ++i;
    // At this point i stands on the conversion letter: in "%-*s" from is 0 and i is 3, so four
    // characters are taken. A directive cut off by the end of the format is taken as far as it
    // goes, since substr stops there.
    directives.append(format.substr(from, i + 1 - from));
    directives += ' ';
  }
  return directives;
}

namespace {

// Whether the user's locale writes UTF-8: as its name says, else as the
// locale itself says, which costs a Japanese note the loading of it.
bool localeWritesUtf8() {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  // With none of the three variables set, the empty name counts as the C locale, hence not UTF-8.
  const std::optional<bool> named = localeNameSaysUtf8(name == nullptr ? "" : name);
  return named ? *named : userLocaleIsUtf8();
}

// `translated` in the user's locale's encoding, unless it is one of the
// English texts it was made from.
std::string inLocale(const char* translated, const char* english, const char* english2) {
  // Compares pointers, not texts: the lookups hand back the caller's own pointer when they fall to
  // English. English therefore never causes the locale to be asked.
  if (translated == english || translated == english2) return translated;
  static const bool utf8 = localeWritesUtf8();  // asked once
  if (utf8) return translated;
  return utf8ToCp932(translated);
}

// The catalogue's Japanese of `english`, held to its printf directives.
const char* japaneseText(const char* english) {
  const char* japanese = japaneseCatalogue().find(english);
  // The arguments are passed in the English order, so a translation with other directives, or the
  // same ones in another order, would make printf read them as the wrong types.
  if (japanese == nullptr || printfDirectives(japanese) != printfDirectives(english)) return english;
  return japanese;
}

const char* japanesePlural(const char* one, const char* many, unsigned long n) {
  const char* english = n == 1 ? one : many;
  const char* japanese = japaneseCatalogue().findPlural(one, many, n);
  // Held to many even when n is 1, because a catalogue with one form uses it for every count.
  if (japanese == nullptr || printfDirectives(japanese) != printfDirectives(many)) return english;
  return japanese;
}

}  // namespace

const char* translatedNote(const char* english) { return notesInJapanese() ? japaneseText(english) : english; }

const char* translatedPlural(const char* one, const char* many, unsigned long n) {
  if (!notesInJapanese()) return n == 1 ? one : many;
  return japanesePlural(one, many, n);
}

std::string noteInLocale(const char* english) { return inLocale(translatedNote(english), english, nullptr); }

std::string pluralInLocale(const char* one, const char* many, unsigned long n) {
  return inLocale(translatedPlural(one, many, n), one, many);
}

const char* textInChosenLanguage(const char* english) {
  return chosen == Language::Japanese ? japaneseText(english) : english;
}

const char* pluralInChosenLanguage(const char* one, const char* many, unsigned long n) {
  if (chosen != Language::Japanese) return n == 1 ? one : many;
  return japanesePlural(one, many, n);
}

std::string formatted(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  // This call only measures. It uses up args, so the writing below needs the copy taken before it.
  const int length = std::vsnprintf(nullptr, 0, format, args);
  // The extra byte is for the NUL that vsnprintf writes, and pop_back removes it: "abc" measures
  // 3, takes 4 and ends as 3. An error or an empty result leaves just that byte, so the text comes
  // out empty.
  std::string text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  text.pop_back();
  return text;
}

std::string notePiece(const char* english, ...) {
  const std::string format = noteInLocale(english);
  va_list args;
  va_start(args, english);
  std::string text = formatted(format.c_str(), args);
  va_end(args);
  return text;
}

std::string notePluralPiece(unsigned long n, const char* one, const char* many, ...) {
  const std::string format = pluralInLocale(one, many, n);
  va_list args;
  va_start(args, many);
  std::string text = formatted(format.c_str(), args);
  va_end(args);
  return text;
}

std::string inNotesLanguage(const char* english, ...) {
  va_list args;
  va_start(args, english);
  std::string text = formatted(translatedNote(english), args);
  va_end(args);
  return text;
}

std::string pluralInNotesLanguage(unsigned long n, const char* one, const char* many, ...) {
  va_list args;
  va_start(args, many);
  std::string text = formatted(translatedPlural(one, many, n), args);
  va_end(args);
  return text;
}

std::string chosenText(const char* english, ...) {
  va_list args;
  va_start(args, english);
  std::string text = formatted(textInChosenLanguage(english), args);
  va_end(args);
  return text;
}

std::string chosenPluralText(unsigned long n, const char* one, const char* many, ...) {
  va_list args;
  va_start(args, many);
  std::string text = formatted(pluralInChosenLanguage(one, many, n), args);
  va_end(args);
  return text;
}

// --- The .mo form: a header of 32-bit words, then two tables of (length,
// offset) pairs, the English sorted, each string ending in a NUL byte ---

bool MoCatalogue::entry(uint32_t table, uint32_t index, std::string_view& text) const {
  // lookUp has already checked the size and accepted the magic in one of its two byte orders, so
  // anything but the native one means swapped.
  const bool swapped = word(bytes_, 0, false) != kMagic;
  const size_t at = size_t{table} + size_t{index} * 8;
  if (at + 8 > bytes_.size()) return false;
  const size_t length = word(bytes_, at, swapped), offset = word(bytes_, at + 4, swapped);
  // Subtracting from the size avoids a sum that could overflow, and >= keeps room for the NUL. In
  // 100 bytes, offset 90 with length 9 has its NUL at byte 99; length 10 is refused.
  if (offset >= bytes_.size() || length >= bytes_.size() - offset || bytes_[offset + length] != '\0') return false;
  text = std::string_view(bytes_.data() + offset, length);
  return true;
}

bool MoCatalogue::lookUp(std::string_view key, std::string_view& translation) const {
  if (bytes_.size() < 28) return false;
  const uint32_t magic = word(bytes_, 0, false);
  // The magic read in the machine's own order tells which byte order the file was written in; both
  // are accepted.
  if (magic != kMagic && magic != __builtin_bswap32(kMagic)) return false;
  const bool swapped = magic != kMagic;
  const uint32_t count = word(bytes_, 8, swapped), originals = word(bytes_, 12, swapped),
                 translations = word(bytes_, 16, swapped);
  uint32_t low = 0, high = count;
  // The range searched is low up to but not including high. An entry that points outside the bytes
  // ends the search as not found.
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    std::string_view original;
    if (!entry(originals, middle, original)) return false;
    // string_view compares the whole length, past a NUL inside, so a plural key "one\0many" is
    // matched in full.
    const int order = original.compare(key);
    if (order == 0) return entry(translations, middle, translation);
    if (order < 0) low = middle + 1;
    else high = middle;
  }
  return false;
}

const char* MoCatalogue::find(std::string_view english) const {
  std::string_view translation;
  // The empty id is the catalogue's header.
  if (english.empty() || !lookUp(english, translation) || translation.empty()) return nullptr;
  // Usable as a C string because entry checked the NUL behind it; it points into bytes_ and lives
  // only as long as the catalogue.
  return translation.data();
}

const char* MoCatalogue::findPlural(std::string_view one, std::string_view many, unsigned long n) const {
  std::string key(one);
  key += '\0';
  key += many;
  std::string_view forms, header;
  // The header is the translation of the empty id, which is why an empty one is refused before the
  // search.
  if (one.empty() || !lookUp(key, forms) || !lookUp("", header)) return nullptr;
  // The forms end in NUL each, the last in the entry's own.
  for (unsigned index = pluralIndex(header, n); index > 0; --index) {
    // Each round drops one form: for "a\0b" and index 1, two bytes go and "b" is left. With too
    // few forms there is no NUL to find, and the result is null.
    const size_t end = forms.find('\0');
    if (end == std::string_view::npos) return nullptr;
    forms.remove_prefix(end + 1);
  }
  // A leading NUL means that the form picked is empty, which counts as untranslated.
  if (forms.empty() || forms.front() == '\0') return nullptr;
  return forms.data();
}

unsigned pluralIndex(std::string_view header, unsigned long n) {
  const size_t at = header.find("nplurals=");
  // Skips the nine characters of "nplurals=". The semicolon is part of the test, so that "10;" is
  // not taken for 1.
  if (at != std::string_view::npos && header.substr(at + 9, 2) == "1;") return 0;
  return n == 1 ? 0 : 1;
}
