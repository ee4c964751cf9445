// The notes' Japanese: every note the catalogue template gathers is translated
// in po/ja.po, and no translation drops, adds or reorders a printf directive
// (the program would print the English for it, but the translation is lost).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "platform/message_catalogue.h"

namespace {

struct Entry {
  std::string id;
  std::string text;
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
    if (!entry.id.empty()) entries[entry.id] = entry;
    entry = Entry();
    into = nullptr;
  };
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("#,", 0) == 0) {
      flush();
      entry.fuzzy = line.find("fuzzy") != std::string::npos;
    } else if (line.rfind("msgid ", 0) == 0) {
      if (!entry.text.empty() || into == &entry.text) {
        const bool fuzzy = entry.fuzzy;
        flush();
        entry.fuzzy = fuzzy;
      }
      entry.id = unquote(line.substr(6));
      into = &entry.id;
    } else if (line.rfind("msgstr ", 0) == 0) {
      entry.text = unquote(line.substr(7));
      into = &entry.text;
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
  }
}

TEST(Translations, KeepTheEnglishsPrintfDirectivesInOrder) {
  for (const auto& [id, entry] : readPo(PO_DIR "/ja.po")) {
    if (entry.text.empty()) continue;
    EXPECT_EQ(printfDirectives(entry.text), printfDirectives(id)) << id << "\n" << entry.text;
  }
}

}  // namespace
