// message_catalogue.h - the program's notes in the user's language. The notes
// are written in English in the code; their Japanese comes from taplan's .mo
// catalogue (po/ja.po), read the first time a Japanese note is printed.
// Standard output's texts are not here (texts.txt holds both languages), but
// for the help lines that --lang=ja shows in Japanese.
#pragma once

#include <cstdint>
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

// translatedNote(english) in the user's locale's encoding, as the notes quote
// data: a translation (UTF-8) becomes code page 932 under a locale that is not
// UTF-8, as standard output writes it. The English is ASCII and stays.
std::string noteInLocale(const char* english);

// --- What the above is made of, for the tests ---

// The printf directives of `format` in order ("%s", "%-*s", "%zu"; "%%" is
// none), so a translation can be held to its English.
std::string printfDirectives(std::string_view format);

// Whether the locale name `locale` (ja, ja_JP.UTF-8, en_US) is Japanese.
bool isJapaneseLocale(std::string_view locale);

// The messages locale's language as the environment gives it; empty: C.
std::string messagesLanguage(const char* language, const char* lcAll, const char* lcMessages, const char* lang);

// A .mo catalogue read from its bytes: the translation of `english`, or null.
// Bytes that are not a whole catalogue give no translation.
class MoCatalogue {
 public:
  explicit MoCatalogue(std::string bytes) : bytes_(std::move(bytes)) {}
  const char* find(std::string_view english) const;

 private:
  bool entry(uint32_t table, uint32_t index, std::string_view& text) const;
  std::string bytes_;
};
