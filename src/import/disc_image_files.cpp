/*
 * Splits a cue sheet or TOC into words and picks out file names by the keyword in front of them.
 * Both discImageFiles and tocPieces work on the same kind of word list, where quoted words are
 * marked so that a title reading FILE is not taken for a keyword. The overload that takes only a
 * path reads the text and hands it to the other, which resolves names against the sheet's folder;
 * tocPieces leaves them as written.
 */
#include "import/disc_image_files.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/input_file.h"

namespace fs = std::filesystem;

namespace {

// Changes ASCII letters only, so the bytes of other characters pass through and the locale plays
// no part.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

struct Word {
  std::string text;
  bool lineStart = false;  // the first word of its line
  bool quoted = false;     // a text, never a keyword
  std::size_t begin = 0;   // in the text, quotes included
  std::size_t end = 0;
};

// The words of the text, a quoted text one word without its quotes; a TOC's
// `//` comments left out.
std::vector<Word> wordsOf(std::string_view text) {
  std::vector<Word> words;
  bool lineStart = true;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      lineStart = true;
      ++i;
    } else if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '"') {
      // A quote left open takes the rest of the text as its word. The offsets include the quotes:
      // "a b" written at 10 has begin 10 and end 15.
      const std::size_t close = text.find('"', i + 1);
      const std::size_t end = close == std::string_view::npos ? text.size() : close;
      const std::size_t after = std::min(end + 1, text.size());
      words.push_back({std::string(text.substr(i + 1, end - i - 1)), lineStart, true, i, after});
      lineStart = false;
      i = end + 1;
    } else if (text.compare(i, 2, "//") == 0) {
      // Stops on the line break, not past it, so the next round sets lineStart.
      i = text.find('\n', i);
      if (i == std::string_view::npos) i = text.size();
    } else {
      const std::size_t end = text.find_first_of(" \t\r\n\"", i);
      const std::size_t to = end == std::string_view::npos ? text.size() : end;
      words.push_back({std::string(text.substr(i, to - i)), lineStart, false, i, to});
      lineStart = false;
      i = to;
    }
  }
  return words;
}

}  // namespace

std::vector<std::string> discImageFiles(const std::string& source, std::string_view text) {
  const fs::path path(source);
  const std::string extension = lower(path.extension().string());
  const fs::path folder = path.parent_path();
  std::vector<std::string> files;
  auto add = [&](const std::string& name) {
    // Joined to the folder, an empty name would give the folder itself.
    if (name.empty()) return;
    const fs::path named(name);
    files.push_back((named.is_absolute() || folder.empty() ? named : folder / named).string());
  };
  const std::vector<Word> words = wordsOf(text);
  if (extension == ".cue") {
    // libcdio reads the BIN by the sheet's name, whatever the sheet says.
    fs::path bin = path;
    // disc.CUE leads to disc.BIN, any other spelling to disc.bin. The path can appear twice in the
    // result, as a FILE line may name the same BIN.
    bin.replace_extension(path.extension() == ".CUE" ? ".BIN" : ".bin");
    files.push_back(bin.string());
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      const std::string command = lower(words[i].text);
      const bool names = command == "file" || command == "cdtextfile";
      // The command must open its line, so the last words of an unquoted TITLE My File 1 name
      // nothing.
      if (names && words[i].lineStart && !words[i].quoted) add(words[i + 1].text);
    }
  } else if (extension == ".toc") {
    // A TOC's statements need no line of their own.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      const std::string& word = words[i].text;
      if (words[i].quoted) continue;
      // Matched in upper case only, unlike a cue sheet's commands.
      if (word == "FILE" || word == "AUDIOFILE" || word == "DATAFILE") add(words[i + 1].text);
    }
  }
  return files;
}

namespace {

// A TOC's time: MM:SS:FF, or a count of samples.
std::optional<uint64_t> samplesOf(const Word& word) {
  if (word.quoted || word.text.empty()) return std::nullopt;
  uint64_t parts[3] = {};
  std::size_t count = 0;
  for (std::size_t i = 0; i < word.text.size(); ++i) {
    const char c = word.text[i];
    // A colon needs a digit before it, and a third one is refused.
    if (c == ':' && count < 2 && i > 0 && word.text[i - 1] != ':') {
      ++count;
    } else if (c >= '0' && c <= '9' && parts[count] < 100000000000ULL) {
      parts[count] = parts[count] * 10 + static_cast<uint64_t>(c - '0');
    } else {
      return std::nullopt;
    }
  }
  // Refuses a trailing colon and the two-part form 01:02. With three parts, 01:02:03 is 62 * 75 +
  // 3 = 4653 frames, or 2735964 samples.
  if (word.text.back() == ':' || count == 1) return std::nullopt;
  if (count == 0) return parts[0];
  return ((parts[0] * 60 + parts[1]) * 75 + parts[2]) * 588;
}

}  // namespace

std::vector<TocPiece> tocPieces(std::string_view toc) {
  const std::vector<Word> words = wordsOf(toc);
  std::vector<TocPiece> pieces;
  int track = 0;
  bool audio = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const Word& word = words[i];
    if (word.quoted) continue;
    if (word.text == "TRACK" && i + 1 < words.size()) {
      // Data tracks are counted too, so a piece's number matches the track's place in the TOC.
      ++track;
      audio = words[i + 1].text == "AUDIO";
      continue;
    }
    if (!audio || (word.text != "FILE" && word.text != "AUDIOFILE") || i + 1 >= words.size()) continue;
    TocPiece piece;
    piece.track = track;
    piece.file = words[++i].text;
    // The offset is optional; one that cannot be read counts as 0, and its word is used up either
    // way.
    if (i + 1 < words.size() && !words[i + 1].quoted && words[i + 1].text.size() > 1 && words[i + 1].text[0] == '#') {
      const Word offset{words[++i].text.substr(1), false, false, 0, 0};
      piece.byteOffset = samplesOf(offset).value_or(0);
    }
    const std::optional<uint64_t> start = i + 1 < words.size() ? samplesOf(words[i + 1]) : std::nullopt;
    // A statement without a readable start gives no piece. The word found in its place is not used
    // up, so a keyword there is still seen by the next round.
    if (!start) continue;
    piece.start = *start;
    ++i;
    if (i + 1 < words.size()) {
      // A word that is no time leaves the length empty and is looked at again by the loop, as it
      // may open the next statement.
      piece.length = samplesOf(words[i + 1]);
      if (piece.length) {
        piece.lengthBegin = words[i + 1].begin;
        piece.lengthEnd = words[i + 1].end;
        ++i;
      }
    }
    pieces.push_back(piece);
  }
  return pieces;
}

std::vector<std::string> discImageFiles(const std::string& source) {
  // A BIN given as the source is not read through for names.
  const std::string extension = lower(fs::path(source).extension().string());
  // Tested before anything is opened, so a drive such as /dev/sr0 is not touched here.
  if (extension != ".cue" && extension != ".toc") return {};
  std::string reason;
  if (!canOpen(source, reason)) return {};
  const std::optional<std::string> text = readWholeFile(source, reason);
  return text ? discImageFiles(source, *text) : std::vector<std::string>{};
}
