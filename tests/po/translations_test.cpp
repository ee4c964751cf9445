// The notes' Japanese: every note the catalogue template gathers is translated
// in po/ja.po, and no translation drops, adds or reorders a printf directive
// (the program would print the English for it, but the translation is lost).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/message_catalogue.h"

namespace {

struct Entry {
  std::string id;
  std::string plural;              // a count's entry: the English for more than one
  std::string text;                // the translation, or a count's first form
  std::vector<std::string> forms;  // a count's forms, msgstr[0] on
  bool fuzzy = false;
};

// The C escapes of a .po string (\n, \t, \", \\); the rest as it stands.
std::string unquote(const std::string& quoted) {
  std::string out;
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    if (quoted[i] != '\\' || i + 2 >= quoted.size()) {
      out += quoted[i];
      continue;
    }
    const char c = quoted[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

// The entries of a .po or .pot file by id (the header's empty id left out).
std::map<std::string, Entry> readPo(const std::string& path) {
  std::map<std::string, Entry> entries;
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  Entry entry;
  std::string* into = nullptr;
  const auto flush = [&] {
    if (!entry.forms.empty()) entry.text = entry.forms.front();
    if (!entry.id.empty()) entries[entry.id] = entry;
    entry = Entry();
    into = nullptr;
  };
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("#,", 0) == 0) {
      flush();
      entry.fuzzy = line.find("fuzzy") != std::string::npos;
    } else if (line.rfind("msgid ", 0) == 0) {
      if (!entry.text.empty() || into == &entry.text || !entry.forms.empty()) {
        const bool fuzzy = entry.fuzzy;
        flush();
        entry.fuzzy = fuzzy;
      }
      entry.id = unquote(line.substr(6));
      into = &entry.id;
    } else if (line.rfind("msgid_plural ", 0) == 0) {
      entry.plural = unquote(line.substr(13));
      into = &entry.plural;
    } else if (line.rfind("msgstr ", 0) == 0) {
      entry.text = unquote(line.substr(7));
      into = &entry.text;
    } else if (line.rfind("msgstr[", 0) == 0) {
      entry.forms.push_back(unquote(line.substr(line.find(' ') + 1)));
      into = &entry.forms.back();
      if (entry.forms.size() == 1) entry.text = entry.forms.front();
    } else if (!line.empty() && line[0] == '"' && into != nullptr) {
      *into += unquote(line);
    }
  }
  flush();
  return entries;
}

TEST(Translations, EveryNoteHasItsJapanese) {
  const auto notes = readPo(PO_DIR "/taplan.pot");
  const auto japanese = readPo(PO_DIR "/ja.po");
  ASSERT_GT(notes.size(), 50u);
  for (const auto& [id, note] : notes) {
    const auto found = japanese.find(id);
    ASSERT_NE(found, japanese.end()) << "not in ja.po: " << id;
    EXPECT_FALSE(found->second.text.empty()) << "no Japanese: " << id;
    EXPECT_FALSE(found->second.fuzzy) << "fuzzy: " << id;
    EXPECT_EQ(found->second.plural, note.plural) << "a count's other English form: " << id;
    // Japanese says a count in one form (the catalogue's nplurals=1).
    if (!note.plural.empty()) {
      EXPECT_EQ(found->second.forms.size(), 1u) << id;
    }
  }
}

TEST(Translations, CountsHaveTheirPluralEntries) {
  const auto notes = readPo(PO_DIR "/taplan.pot");
  size_t counts = 0;
  for (const auto& [id, note] : notes) {
    if (!note.plural.empty()) ++counts;
  }
  EXPECT_GE(counts, 8u) << "the notes of a count are plural entries";
  std::ifstream in(PO_DIR "/ja.po");
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("\"Plural-Forms: nplurals=1; plural=0;\\n\""), std::string::npos);
}

TEST(Translations, KeepTheEnglishsPrintfDirectivesInOrder) {
  for (const auto& [id, entry] : readPo(PO_DIR "/ja.po")) {
    if (entry.text.empty()) continue;
    EXPECT_EQ(printfDirectives(entry.text), printfDirectives(id)) << id << "\n" << entry.text;
    // A count's forms take the same arguments, in English and in Japanese.
    if (!entry.plural.empty()) {
      EXPECT_EQ(printfDirectives(entry.plural), printfDirectives(id)) << entry.plural;
    }
    for (const std::string& form : entry.forms) EXPECT_EQ(printfDirectives(form), printfDirectives(id)) << form;
  }
}

}  // namespace
