// The notes' catalogue: the language the environment asks for, the .mo
// reader on the catalogue the build made and on broken bytes, and the
// printf directives a translation is held to.
#include "platform/message_catalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps the catalogue's bytes as they are. A file that cannot be opened gives an empty
// string, so a wrong path shows up as a failed lookup or size check in the tests, not as an error
// here.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(MessageCatalogue, MessagesLanguageFollowsGettextsOrder) {
  // A nullptr stands for a variable that is not set. An empty one counts the same: with LC_ALL ""
  // the row goes on to LC_MESSAGES "ja" and is Japanese. Otherwise LC_ALL wins over LC_MESSAGES,
  // and that over LANG.
  const struct {
    // A list parted by colons whose first entry decides: "ja:en" is Japanese, "en:ja" is not, even
    // under a Japanese LANG.
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    bool japanese;
  } rows[] = {
      {nullptr, nullptr, nullptr, "ja_JP.UTF-8", true},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", false},
      {nullptr, nullptr, "ja_JP.eucJP", "en_US.UTF-8", true},
      {nullptr, "en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", false},
      {nullptr, "", "ja", nullptr, true},
      {"ja:en", nullptr, nullptr, "en_US.UTF-8", true},
      {"en:ja", nullptr, nullptr, "ja_JP.UTF-8", false},
      // In the C locale gettext reads no LANGUAGE: the golden runs set C.UTF-8.
      {"ja", "C.UTF-8", nullptr, nullptr, false},
      {"ja", "C", nullptr, nullptr, false},
      {"ja", nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, nullptr, "jam_XX", false},
  };
  for (const auto& row : rows) {
    // The two functions are checked as a chain, so a failing row may lie in either the choice of
    // variable or the reading of the name. "jam_XX" holds the second to the whole language code,
    // not to its first two letters.
    const std::string language = messagesLanguage(row.language, row.lcAll, row.lcMessages, row.lang);
    EXPECT_EQ(isJapaneseLocale(language), row.japanese)
        << (row.language ? row.language : "-") << " " << (row.lcAll ? row.lcAll : "-") << " "
        << (row.lcMessages ? row.lcMessages : "-") << " " << (row.lang ? row.lang : "-");
  }
}

// A Japanese note is written in UTF-8 or code page 932 as the locale's name
// says, without loading the locale where the name gives its codeset.
TEST(MessageCatalogue, LocaleNamesThatSayTheirCodeset) {
  // Three answers are possible: true, false, and nullopt when the name leaves the codeset open.
  // "ja_JP.UTF-8@x" still says UTF-8 before its modifier, while "de_DE@euro" has a modifier but no
  // codeset. "C", "POSIX" and the empty name are a firm false.
  const struct {
    const char* name;
    std::optional<bool> utf8;
  } rows[] = {{"ja_JP.UTF-8", true},  {"C.UTF-8", true},       {"en_US.utf8", true}, {"ja_JP.UTF-8@x", true},
              {"ja_JP.eucJP", false}, {"ja_JP.SJIS", false},   {"C", false},         {"POSIX", false},
              {"", false},            {"ja_JP", std::nullopt}, {"de_DE@euro", std::nullopt}};
  for (const auto& row : rows) EXPECT_EQ(localeNameSaysUtf8(row.name), row.utf8) << row.name;
}

TEST(MessageCatalogue, LanguageNames) {
  // Letter case does not matter ("JA" is known), but a locale name such as "ja_JP" is refused:
  // this takes a bare language code.
  const struct {
    const char* text;
    bool known;
    Language language;
  } rows[] = {{"en", true, Language::English}, {"JA", true, Language::Japanese}, {"ja_JP", false, Language::Auto},
              {"", false, Language::Auto}, {"de", false, Language::Auto}};
  for (const auto& row : rows) {
    // Set afresh for each row, so that a language parsed in the row before cannot pass for this
    // one's. After a refused name it must still read Auto.
    Language language = Language::Auto;
    EXPECT_EQ(parseLanguage(row.text, language), row.known) << row.text;
    EXPECT_EQ(language, row.language) << row.text;
  }
}

TEST(MessageCatalogue, PrintfDirectivesInOrder) {
  // Each directive is followed by one space in the result, so comparing two such strings compares
  // kind, number and order at once. "%%" prints a plain percent sign and adds nothing, whereas a
  // lone "%" at the end is kept as "% " and so still counts as a difference.
  const struct {
    const char* format;
    const char* directives;
  } rows[] = {{"no %s written: %d", "%s %d "},      {"100%% of %-*s", "%-*s "}, {"%zu tracks", "%zu "},
              {"plain", ""},                        {"%ld:%5.2f", "%ld %5.2f "}, {"trailing %", "% "}};
  for (const auto& row : rows) EXPECT_EQ(printfDirectives(row.format), row.directives) << row.format;
}

TEST(MessageCatalogue, ReadsTheBuiltCatalogue) {
  const MoCatalogue catalogue(readFile(TAPLAN_MO_FILE));
  const char* found = catalogue.find("write error: %s");
  // The assertion ends the test here, since building a std::string from a null pointer is
  // undefined.
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(std::string(found), "書き込みエラー: %s");
  EXPECT_EQ(catalogue.find("no such note"), nullptr);
  // A .mo file keeps its header under the empty key, so a plain search would hand the header's
  // text out as a note.
  EXPECT_EQ(catalogue.find(""), nullptr) << "the header is no translation";
}

// A count's entry has one Japanese form for every count; its English forms
// are not the keys one at a time.
TEST(MessageCatalogue, ReadsACountsOneJapaneseForm) {
  const MoCatalogue catalogue(readFile(TAPLAN_MO_FILE));
  // English would part 1 from the other counts; here all four must give the same text.
  for (const unsigned long n : {0ul, 1ul, 2ul, 9ul}) {
    const char* found = catalogue.findPlural("nothing played: %zu track cannot be read",
                                             "nothing played: %zu tracks cannot be read", n);
    ASSERT_NE(found, nullptr) << n;
    EXPECT_EQ(std::string(found), "何も再生しません: %zu 曲を読めません") << n;
  }
  // The entry's key is the singular and the plural together, so neither the singular alone nor the
  // singular with another plural finds it.
  EXPECT_EQ(catalogue.find("nothing played: %zu track cannot be read"), nullptr);
  EXPECT_EQ(catalogue.findPlural("nothing played: %zu track cannot be read", "other", 2), nullptr);
}

TEST(MessageCatalogue, PluralFormsHeaderChoosesTheForm) {
  // The index is the form's place in the entry, from 0. With "plural=(n != 1)", 1 gives 0 while 0
  // and 9 give 1. Without a header the same rule holds: 1 gives 0 and 2 gives 1.
  const struct {
    const char* header;
    unsigned long n;
    unsigned index;
  } rows[] = {{"Plural-Forms: nplurals=1; plural=0;\n", 1, 0}, {"Plural-Forms: nplurals=1; plural=0;\n", 5, 0},
              {"Plural-Forms: nplurals=2; plural=(n != 1);\n", 1, 0},
              {"Plural-Forms: nplurals=2; plural=(n != 1);\n", 0, 1},
              {"Plural-Forms: nplurals=2; plural=(n != 1);\n", 9, 1}, {"", 1, 0}, {"", 2, 1}};
  for (const auto& row : rows) EXPECT_EQ(pluralIndex(row.header, row.n), row.index) << row.header << row.n;
}

// Without a Japanese choice a count's English form is its number's.
TEST(MessageCatalogue, EnglishCountsTakeTheirNumbersForm) {
  // The choice outlives the call and is shared by the whole process, so the test goes back to Auto
  // before it ends.
  chooseNoteLanguage(Language::English);
  EXPECT_STREQ(translatedPlural("%d tape", "%d tapes", 1), "%d tape");
  EXPECT_STREQ(translatedPlural("%d tape", "%d tapes", 0), "%d tapes");
  EXPECT_STREQ(pluralInChosenLanguage("%d tape", "%d tapes", 3), "%d tapes");
  EXPECT_STREQ(textInChosenLanguage("Unrecorded"), "Unrecorded");
  chooseNoteLanguage(Language::Auto);
  EXPECT_STREQ(pluralInChosenLanguage("%d tape", "%d tapes", 1), "%d tape") << "the sheet is English unless asked";
  EXPECT_STREQ(textInChosenLanguage("Unrecorded"), "Unrecorded");
}

TEST(MessageCatalogue, BrokenBytesGiveNoTranslation) {
  const std::string whole = readFile(TAPLAN_MO_FILE);
  // The cuts and the patched bytes below need a file longer than the .mo header, which is 28
  // bytes.
  ASSERT_GT(whole.size(), 64u);
  std::string pointingOut = whole;
  pointingOut[16] = '\xff';  // the translations' table far past the end
  pointingOut[17] = '\xff';
  // The 20 bytes end inside the header. The text row is 32 bytes, longer than a header, so its
  // length alone cannot rule it out.
  const std::string rows[] = {"", whole.substr(0, 20), whole.substr(0, whole.size() / 2),
                              "not a catalogue at all, 32 bytes", pointingOut};
  for (const std::string& bytes : rows) {
    const MoCatalogue catalogue(bytes);
    const char* found = catalogue.find("write error: %s");
    // Null and the right text both pass, because a file cut in half may still hold this entry
    // whole. What fails is any other text.
    if (found != nullptr) {
      EXPECT_EQ(std::string(found), "書き込みエラー: %s") << bytes.size();
    }
    const char* count = catalogue.findPlural("nothing played: %zu track cannot be read",
                                             "nothing played: %zu tracks cannot be read", 2);
    if (count != nullptr) {
      EXPECT_EQ(std::string(count), "何も再生しません: %zu 曲を読めません") << bytes.size();
    }
  }
}

}  // namespace
