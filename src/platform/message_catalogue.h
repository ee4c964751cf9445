// message_catalogue.h - the program's notes in the user's language. The notes
// are written in English in the code; their Japanese comes from taplan's .mo
// catalogue (po/ja.po), read the first time a Japanese text is needed; a count
// takes its plural form from it. So do the recording sheet's words and
// taplan-import's comments. Standard output's texts are not here (texts.txt
// holds both languages), but for the help lines that --lang=ja shows in
// Japanese.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Marks a note's English text for the catalogue where the text is not the
// format of a note() call (xgettext takes both; see po/README).
#define N_(text) text

enum class Language { Auto, English, Japanese };

// "en" or "ja" (any case): false for anything else.
bool parseLanguage(std::string_view text, Language& language);

// TAPLAN_LANG as a language: Auto when it is not set; false when it is set to
// something else than en or ja.
bool languageFromEnvironment(Language& language);

// The language the notes are asked in: --lang, else TAPLAN_LANG; Auto leaves
// it to the messages locale.
void chooseNoteLanguage(Language language);
// What was chosen: English or Japanese only when asked for by name.
Language chosenNoteLanguage();

// Japanese when chosen, or, with Auto, when the messages locale is Japanese:
// the first of LC_ALL, LC_MESSAGES and LANG that is set names the locale; in
// any locale but C and POSIX the first language of LANGUAGE comes before it.
// The program's own locale is not changed.
bool notesInJapanese();

// The note `english` in the notes' language: its translation when the notes
// are Japanese and the catalogue has one whose printf directives are the
// English's, one for one; else `english` itself. The pointer stays valid.
const char* translatedNote(const char* english);

// A text that shows a count `n`: in English `one` for 1 and `many` for any
// other count; in Japanese the catalogue's form for n (Japanese has one form
// for every count), held to `many`'s printf directives as translatedNote is.
const char* translatedPlural(const char* one, const char* many, unsigned long n);

// translatedNote(english) in the user's locale's encoding, as the notes quote
// data: a translation (UTF-8) becomes code page 932 under a locale that is not
// UTF-8, as standard output writes it. The English is ASCII and stays.
std::string noteInLocale(const char* english);
// translatedPlural(one, many, n) so.
std::string pluralInLocale(const char* one, const char* many, unsigned long n);

// printf's text of noteInLocale(english): a piece of a note built around
// names and numbers, in the note's language and encoding.
std::string notePiece(const char* english, ...) __attribute__((format(printf, 1, 2)));
// So for a piece that shows the count `n`, in its form for n.
std::string notePluralPiece(unsigned long n, const char* one, const char* many, ...)
    __attribute__((format(printf, 3, 4)));

// printf's text of translatedNote(english), and of translatedPlural's form, in
// UTF-8: what a file written in the notes' language says (the importer's
// comments).
std::string inNotesLanguage(const char* english, ...) __attribute__((format(printf, 1, 2)));
std::string pluralInNotesLanguage(unsigned long n, const char* one, const char* many, ...)
    __attribute__((format(printf, 2, 4)));

// The texts of a file written for the user to read (the recording sheet, the
// importer's comments follow the notes instead): Japanese only when --lang=ja
// or TAPLAN_LANG=ja asked for it, else the English as it always was; UTF-8.
const char* textInChosenLanguage(const char* english);
const char* pluralInChosenLanguage(const char* one, const char* many, unsigned long n);
// printf's text of `format` (an English format or its translation, held to
// the English's directives) and `args`, whole.
std::string formatted(const char* format, va_list args);

// printf's text of textInChosenLanguage(english), and of a count's form.
std::string chosenText(const char* english, ...) __attribute__((format(printf, 1, 2)));
std::string chosenPluralText(unsigned long n, const char* one, const char* many, ...)
    __attribute__((format(printf, 2, 4)));

// --- What the above is made of, for the tests ---

// The printf directives of `format` in order ("%s", "%-*s", "%zu"; "%%" is
// none), so a translation can be held to its English.
std::string printfDirectives(std::string_view format);

// Whether a locale of the name `locale` writes UTF-8, where the name says:
// its codeset (ja_JP.UTF-8, C.utf8 yes; ja_JP.eucJP no), C and POSIX (no);
// nothing for a name without a codeset (ja_JP), whose locale must be asked.
std::optional<bool> localeNameSaysUtf8(std::string_view locale);

// Whether the locale name `locale` (ja, ja_JP.UTF-8, en_US) is Japanese.
bool isJapaneseLocale(std::string_view locale);

// The messages locale's language as the environment gives it; empty: C.
std::string messagesLanguage(const char* language, const char* lcAll, const char* lcMessages, const char* lang);

// Which of a language's plural forms a count takes, as a catalogue's
// Plural-Forms header gives them: with one form (nplurals=1, Japanese) the
// first for every count; else the English rule, the first for 1 and the second
// for any other count (the only other rule this program's languages use).
unsigned pluralIndex(std::string_view header, unsigned long n);

// A .mo catalogue read from its bytes: the translation of `english`, or null.
// Bytes that are not a whole catalogue give no translation.
class MoCatalogue {
 public:
  explicit MoCatalogue(std::string bytes) : bytes_(std::move(bytes)) {}
  const char* find(std::string_view english) const;
  // The plural entry of `one` and `many` (kept in the .mo as "one\0many",
  // its forms one after another, each ending in NUL): the form for `n` by the
  // catalogue's Plural-Forms, or null.
  const char* findPlural(std::string_view one, std::string_view many, unsigned long n) const;

 private:
  bool entry(uint32_t table, uint32_t index, std::string_view& text) const;
  // The translation of the original `key` (which may hold a NUL), whole.
  bool lookUp(std::string_view key, std::string_view& translation) const;
  std::string bytes_;
};
