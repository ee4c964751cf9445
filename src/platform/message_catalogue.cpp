#include "platform/message_catalogue.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/environment.h"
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

const MoCatalogue& japaneseCatalogue() {
  static const MoCatalogue catalogue = [] {
    std::string bytes;
    const std::string folder = executableFolder();
    if (!folder.empty()) {
      std::ifstream in(folder + kCatalogue, std::ios::binary);
      std::ostringstream read;
      read << in.rdbuf();
      if (in) bytes = read.str();
    }
    return MoCatalogue(std::move(bytes));
  }();
  return catalogue;
}

uint32_t word(const std::string& bytes, size_t at, bool swapped) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return swapped ? __builtin_bswap32(value) : value;
}

constexpr uint32_t kMagic = 0x950412deu;

}  // namespace

bool parseLanguage(std::string_view text, Language& language) {
  const auto is = [text](const char* name) {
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
  return value == nullptr || *value == '\0' || parseLanguage(value, language);
}

void chooseNoteLanguage(Language language) { chosen = language; }

Language chosenNoteLanguage() { return chosen; }

bool isJapaneseLocale(std::string_view locale) {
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
  if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return {};
  if (language != nullptr && *language != '\0') {
    const std::string_view list = language;
    return std::string(list.substr(0, list.find(':')));
  }
  return locale;
}

bool notesInJapanese() {
  if (chosen != Language::Auto) return chosen == Language::Japanese;
  static const bool japanese = isJapaneseLocale(messagesLanguage(
      std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));
  return japanese;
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
    directives.append(format.substr(from, i + 1 - from));
    directives += ' ';
  }
  return directives;
}

const char* translatedNote(const char* english) {
  if (!notesInJapanese()) return english;
  const char* japanese = japaneseCatalogue().find(english);
  if (japanese == nullptr || printfDirectives(japanese) != printfDirectives(english)) return english;
  return japanese;
}

std::string noteInLocale(const char* english) {
  const char* translated = translatedNote(english);
  if (translated == english) return translated;
  static const bool utf8 = userLocaleIsUtf8();  // asked once: it loads the locale
  if (utf8) return translated;
  return utf8ToCp932(translated);
}

// --- The .mo form: a header of 32-bit words, then two tables of (length,
// offset) pairs, the English sorted, each string ending in a NUL byte ---

bool MoCatalogue::entry(uint32_t table, uint32_t index, std::string_view& text) const {
  const bool swapped = word(bytes_, 0, false) != kMagic;
  const size_t at = size_t{table} + size_t{index} * 8;
  if (at + 8 > bytes_.size()) return false;
  const size_t length = word(bytes_, at, swapped), offset = word(bytes_, at + 4, swapped);
  if (offset >= bytes_.size() || length >= bytes_.size() - offset || bytes_[offset + length] != '\0') return false;
  text = std::string_view(bytes_.data() + offset, length);
  return true;
}

const char* MoCatalogue::find(std::string_view english) const {
  if (english.empty() || bytes_.size() < 28) return nullptr;  // the empty id is the catalogue's header
  const uint32_t magic = word(bytes_, 0, false);
  if (magic != kMagic && magic != __builtin_bswap32(kMagic)) return nullptr;
  const bool swapped = magic != kMagic;
  const uint32_t count = word(bytes_, 8, swapped), originals = word(bytes_, 12, swapped),
                 translations = word(bytes_, 16, swapped);
  uint32_t low = 0, high = count;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    std::string_view original;
    if (!entry(originals, middle, original)) return nullptr;
    const int order = original.compare(english);
    if (order == 0) {
      std::string_view translation;
      if (!entry(translations, middle, translation) || translation.empty()) return nullptr;
      return translation.data();
    }
    if (order < 0) low = middle + 1;
    else high = middle;
  }
  return nullptr;
}
