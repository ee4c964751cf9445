#include "import/cue_text.h"
#include "platform/message_catalogue.h"

#include <string_view>
#include <vector>

namespace {

// The commands libcue knows. Any other line would make it refuse the whole
// sheet (or misread what follows), so such lines are passed over.
constexpr std::string_view kCommands[] = {
    "REM",     "CATALOG",  "CDTEXTFILE", "FILE",       "FLAGS",   "INDEX",     "ISRC",      "PERFORMER",
    "POSTGAP", "PREGAP",   "SONGWRITER", "TITLE",      "TRACK",   "COMPOSER",  "ARRANGER",  "MESSAGE",
    "DISC_ID", "GENRE",    "TOC_INFO1",  "TOC_INFO2",  "UPC_EAN", "SIZE_INFO",
};

constexpr const char* kCdgAsData = "MODE1/2352";

// Changes ASCII letters only and never the length, so UTF-8 text stays intact and word offsets
// stay valid.
void upperCase(std::string& text, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to && i < text.size(); ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
  }
}

// Offsets into the line, `end` being one past the word; a quoted word includes its quotes.
struct Word {
  std::size_t begin;
  std::size_t end;
};

// The blank-separated words of a line, a quoted text counting as one.
std::vector<Word> wordsOf(const std::string& line) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    const std::size_t begin = i;
    if (line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      // An unclosed quote takes the rest of the line as one word.
      i = close == std::string::npos ? line.size() : close + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    }
    words.push_back({begin, i});
  }
  return words;
}

}  // namespace

std::string cueTextForLibcue(const std::string& utf8, const std::string& shown, ImportLog& log) {
  std::string out;
  constexpr int kLinesShown = 3;
  std::size_t at = 0;
  int number = 0;
  int passedOver = 0;
  while (at < utf8.size()) {
    std::size_t end = utf8.find('\n', at);
    if (end == std::string::npos) end = utf8.size();
    std::string line = utf8.substr(at, end - at);
    at = end + 1;
    ++number;
    const std::vector<Word> words = wordsOf(line);
    if (words.empty()) continue;
    const std::string written = line.substr(words[0].begin, words[0].end - words[0].begin);
    upperCase(line, words[0].begin, words[0].end);
    // A copy: the line is rewritten below.
    const std::string command = line.substr(words[0].begin, words[0].end - words[0].begin);
    bool known = false;
    for (std::string_view k : kCommands) known = known || command == k;
    if (!known) {
      if (++passedOver <= kLinesShown) {
        log.note(shown + ":" + std::to_string(number),
                 inNotesLanguage("'%s' is no cue sheet command: passed over", written.c_str()));
      }
      continue;
    }
    // libcue reads "-01:00:00" (a minus anywhere in it) as 01:00:00: a time
    // before its file's start is a fault of its own, its sign kept. The line
    // is not read; an INDEX 01 gives way to an INDEX 00 at the start, as libcue
    // refuses a track without any INDEX, so the track is one without INDEX 01.
    const std::string time = words.size() >= 3 ? line.substr(words[2].begin, words[2].end - words[2].begin) : "";
    if (command == "INDEX" && time.find('-') != std::string::npos) {
      const std::string index = line.substr(words[1].begin, words[1].end - words[1].begin);
      log.fault(shown + ":" + std::to_string(number),
                inNotesLanguage("INDEX %s at %s: a negative time, before the start of its file: not read",
                                index.c_str(), time.c_str()));
      if (index != "01" && index != "1") continue;
      line = line.substr(0, words[0].begin) + "INDEX 00 00:00:00";
    }
    if (command == "FILE" && words.size() >= 3) upperCase(line, words.back().begin, words.back().end);
    // An unquoted text of several words is one value to a person, several to
    // libcue: quoted here.
    const bool text = command == "TITLE" || command == "PERFORMER" || command == "SONGWRITER" ||
                      command == "COMPOSER" || command == "ARRANGER" || command == "MESSAGE" || command == "FILE";
    const std::size_t last = command == "FILE" ? words.size() - 2 : words.size() - 1;
    if (text && words.size() > 2 && last > 1 && line[words[1].begin] != '"') {
      const std::size_t from = words[1].begin;
      const std::size_t to = words[last].end;
      if (line.find('"', from) >= to) line = line.substr(0, from) + '"' + line.substr(from, to - from) + '"' + line.substr(to);
    }
    const std::size_t kind = command == "TRACK" ? 2 : 1;  // TRACK 01 AUDIO, REM DATE 1994
    if ((command == "TRACK" || command == "REM") && words.size() > kind) {
      upperCase(line, words[kind].begin, words[kind].end);
      // A CD+G track is no mode libcue knows, and it would refuse the whole
      // sheet: read as the data track it is to an importer, and left out.
      if (command == "TRACK" && line.compare(words[kind].begin, words[kind].end - words[kind].begin, "CDG") == 0) {
        line.replace(words[kind].begin, 3, kCdgAsData);
      }
    }
    out += line;
    out += '\n';
  }
  if (passedOver > kLinesShown) {
    log.note(shown, inNotesLanguage("%s more lines of no cue sheet command passed over",
                                    std::to_string(passedOver - kLinesShown).c_str()));
  }
  return out;
}
