#include "import/cd_text.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/shift_jis.h"
#include "platform/text_encoding.h"
#include "platform/message_catalogue.h"

namespace {

// Four header bytes, twelve bytes of text (4 to 15), and two more that nothing here reads.
constexpr std::size_t kPackBytes = 18;
constexpr unsigned char kTitlePack = 0x80;
constexpr unsigned char kPerformerPack = 0x81;
constexpr unsigned char kBlockSizePack = 0x8F;
constexpr unsigned char kMsJis = 0x80;

// Each byte from 0x80 up becomes two: 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
std::string latin1ToUtf8(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

// Every byte a lead byte and its trail byte, or a character of its own.
bool isCp932(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (isLeadByte(b)) {
      if (i + 1 >= bytes.size() || !isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) return false;
      // The trail byte is skipped because it may itself look like a lead byte and would then be
      // tested as the start of another pair.
      ++i;
    } else if (b == 0x80 || b == 0xA0 || b >= 0xFD) {
      return false;
    }
  }
  return true;
}

// One kind of text (titles or performers) as its packs spell it out: strings
// end in a NUL (two in double-byte text) and follow track by track; a TAB
// string means "as the track before". After a pack that was lost the run
// starts again where the next pack says: the string it was in is lost.
struct TextRun {
  std::string bytes;
  int track = 0;
  std::string previous;
  std::map<int, std::string> byTrack;
  bool lost = false;  // a pack before this one is missing

  void add(const unsigned char* pack, bool doubleByte) {
    bool skipping = false;  // the end of a string whose start was lost
    if (lost) {
      bytes.clear();
      previous.clear();
      track = pack[1] & 0x7F;
      skipping = (pack[3] & 0x0F) != 0;
      lost = false;
    } else if (bytes.empty()) {
      track = pack[1] & 0x7F;
    }
    const std::size_t step = doubleByte ? 2 : 1;
    for (std::size_t j = 4; j + step <= 16; j += step) {
      const bool end = pack[j] == 0 && (!doubleByte || pack[j + 1] == 0);
      if (!end) {
        if (!skipping) bytes.append(reinterpret_cast<const char*>(pack + j), step);
        continue;
      }
      if (skipping) {
        skipping = false;
        ++track;
        continue;
      }
      while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();  // an odd-length string's padding
      std::string text = bytes == "\t" || bytes == "\t\t" ? previous : bytes;
      if (!text.empty()) byTrack[track] = text;
      previous = text;
      bytes.clear();
      ++track;
    }
  }
};

// CRC-16/CCITT over a pack's first 16 bytes, stored inverted in its last two.
bool crcHolds(const unsigned char* pack) {
  uint16_t crc = 0;
  for (std::size_t i = 0; i < 16; ++i) {
    crc = static_cast<uint16_t>(crc ^ (pack[i] << 8));
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return static_cast<uint16_t>(~crc) == ((pack[16] << 8) | pack[17]);
}

}  // namespace

std::map<int, DiscText> decodeCdTextPacks(std::string_view packs, std::string* note) {
  std::map<int, DiscText> texts;
  if (packs.size() % kPackBytes == 4) packs.remove_prefix(4);
  const auto* data = reinterpret_cast<const unsigned char*>(packs.data());
  const std::size_t count = packs.size() / kPackBytes;
  auto blockOf = [](const unsigned char* pack) { return (pack[3] >> 4) & 0x07; };

  // The packs in their sequence, those that fail their CRC left out. Some
  // drives give every CRC as zero: then none is checked.
  bool crcs = false;
  for (std::size_t k = 0; k < count && !crcs; ++k) {
    crcs = data[k * kPackBytes + 16] != 0 || data[k * kPackBytes + 17] != 0;
  }
  std::vector<const unsigned char*> good;
  std::size_t bad = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const unsigned char* pack = data + k * kPackBytes;
    if (crcs && !crcHolds(pack)) {
      ++bad;
    } else {
      good.push_back(pack);
    }
  }
  bool shuffled = false;
  for (std::size_t k = 1; k < good.size(); ++k) shuffled = shuffled || good[k][2] < good[k - 1][2];
  if (shuffled) {
    std::stable_sort(good.begin(), good.end(),
                     [](const unsigned char* a, const unsigned char* b) { return a[2] < b[2]; });
  }
  if (note != nullptr) {
    std::string said;
    const auto add = [&](const std::string& what) { said += (said.empty() ? "" : "; ") + what; };
    if (bad > 0) {
      add(inNotesLanguage("%s of %s CD-Text packs fail their CRC: left out", std::to_string(bad).c_str(),
                          std::to_string(count).c_str()));
    }
    if (packs.size() % kPackBytes != 0) add(inNotesLanguage("the CD-Text ends within a pack: its last bytes left out"));
    if (shuffled) add(inNotesLanguage("the CD-Text packs are out of order: read in their sequence"));
    *note = said;
  }

  // The first block's character set, from its first block size pack.
  std::optional<unsigned char> charset;
  for (const unsigned char* pack : good) {
    if (pack[0] == kBlockSizePack && pack[1] == 0 && blockOf(pack) == 0) {
      charset = pack[4];
      break;
    }
  }
  TextRun titles;
  TextRun performers;
  bool doubleByte = false;
  int expected = good.empty() ? 0 : good[0][2];
  for (const unsigned char* pack : good) {
    // A pack missing from the sequence breaks the text it was part of.
    if (pack[2] != (expected & 0xFF)) titles.lost = performers.lost = true;
    expected = pack[2] + 1;
    if (blockOf(pack) != 0) continue;
    const bool dbcc = (pack[3] & 0x80) != 0;
    doubleByte = doubleByte || dbcc;
    if (pack[0] == kTitlePack) titles.add(pack, dbcc);
    if (pack[0] == kPerformerPack) performers.add(pack, dbcc);
  }
  const bool msJis = charset ? *charset == kMsJis : doubleByte;
  auto text = [&](const std::string& bytes) { return msJis ? cp932ToUtf8(bytes) : latin1ToUtf8(bytes); };
  for (const auto& [track, bytes] : titles.byTrack) texts[track].title = text(bytes);
  for (const auto& [track, bytes] : performers.byTrack) texts[track].performer = text(bytes);
  return texts;
}

std::string imageText(std::string_view latin1AsUtf8) {
  std::string bytes;
  for (std::size_t i = 0; i < latin1AsUtf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(latin1AsUtf8[i]);
    if (b < 0x80) {
      bytes += static_cast<char>(b);
    } else if ((b == 0xC2 || b == 0xC3) && i + 1 < latin1AsUtf8.size()) {
      // Two UTF-8 bytes fold back into one: 0xC3 0xA9 gives 0xC0 | 0x29, which is 0xE9.
      bytes += static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(latin1AsUtf8[++i]) & 0x3F));
    } else {
      return std::string(latin1AsUtf8);  // beyond Latin-1: not read as Latin-1
    }
  }
  // Tested before Shift-JIS, since UTF-8 continuation bytes also fall in 0x81 to 0x9F. Plain ASCII
  // leaves here too.
  if (isValidUtf8(bytes)) return bytes;
  // isCp932 alone is too lenient: in Latin-1 "cafés" the 0xE9 and the "s" form a valid Shift-JIS
  // pair.
  bool c1 = false;
  for (const char c : bytes)
    c1 = c1 || (static_cast<unsigned char>(c) >= 0x81 && static_cast<unsigned char>(c) <= 0x9F);
  if (c1 && isCp932(bytes)) return cp932ToUtf8(bytes);
  return std::string(latin1AsUtf8);
}

namespace {

// The rest of the first line that opens with `words` (in either case, then a
// blank), blanks and line end taken off; nothing when no line does.
std::optional<std::string_view> lineAfter(std::string_view sheet, std::string_view words) {
  for (std::size_t from = 0; from < sheet.size();) {
    std::size_t end = sheet.find('\n', from);
    if (end == std::string_view::npos) end = sheet.size();
    std::string_view line = sheet.substr(from, end - from);
    // Moved on before the tests, so that each `continue` below goes to the next line.
    from = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.size() <= words.size() || (line[words.size()] != ' ' && line[words.size()] != '\t')) continue;
    bool same = true;
    for (std::size_t i = 0; i < words.size(); ++i) {
      // `words` has to be given in capitals: a lower-case letter in it would match only itself.
      const char lower = words[i] >= 'A' && words[i] <= 'Z' ? static_cast<char>(words[i] - 'A' + 'a') : words[i];
      same = same && (line[i] == words[i] || line[i] == lower);
    }
    if (!same) continue;
    line.remove_prefix(words.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line;
  }
  return std::nullopt;
}

// A quoted value up to its closing quote, else the first word.
std::string value(std::string_view rest) {
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    // Without a closing quote, find gives npos and the whole rest is taken.
    return std::string(rest.substr(0, rest.find('"')));
  }
  return std::string(rest.substr(0, rest.find_first_of(" \t")));
}

}  // namespace

std::string cdTextFileOf(std::string_view sheet) {
  const std::optional<std::string_view> rest = lineAfter(sheet, "CDTEXTFILE");
  return rest ? value(*rest) : std::string();
}

std::string remDateOf(std::string_view sheet) {
  const std::optional<std::string_view> rest = lineAfter(sheet, "REM DATE");
  return rest ? value(*rest) : std::string();
}

namespace {

// The TOC with every brace and every CD-Text statement on a line of its own,
// as cdrdao writes them: libcdio passes over a CD_TEXT block written on one
// line. Braces in quotes and comments are text. Empty when nothing moved.
std::string bracesOnTheirOwnLines(std::string_view toc) {
  std::string out;
  bool changed = false;
  bool quoted = false;
  int depth = 0;              // of braces
  std::size_t lineStart = 0;  // in `out`
  for (std::size_t i = 0; i < toc.size(); ++i) {
    const char c = toc[i];
    if (quoted) {
      out += c;
      if (c == '\\' && i + 1 < toc.size()) {
        out += toc[++i];
      } else if (c == '"') {
        quoted = false;
        // Within CD_TEXT a text ends its statement (TITLE "x" PERFORMER "y").
        const std::size_t next = toc.find_first_not_of(" \t\r", i + 1);
        if (depth > 0 && next != std::string_view::npos && toc[next] != '\n' && toc[next] != '}') {
          out += '\n';
          lineStart = out.size();
          changed = true;
          i = next - 1;
        }
      }
      continue;
    }
    if (c == '/' && i + 1 < toc.size() && toc[i + 1] == '/') {
      const std::size_t end = std::min(toc.find('\n', i), toc.size());
      out.append(toc.substr(i, end - i));
      i = end - 1;
      continue;
    }
    if (c == '\n') lineStart = out.size() + 1;
    if (c == '"') quoted = true;
    if (c != '{' && c != '}') {
      out += c;
      continue;
    }
    depth = c == '{' ? depth + 1 : std::max(0, depth - 1);
    // Blanks alone before it on its line, and nothing but blanks after it.
    const bool aloneBefore = out.find_first_not_of(" \t", lineStart) == std::string::npos;
    const std::size_t next = toc.find_first_not_of(" \t\r", i + 1);
    const bool aloneAfter = next == std::string_view::npos || toc[next] == '\n';
    if (c == '}' && !aloneBefore) {
      out += '\n';
      changed = true;
    }
    out += c;
    if (!aloneAfter) {
      out += '\n';
      lineStart = out.size();
      changed = true;
      i = next - 1;
    }
  }
  return changed ? out : std::string();
}

}  // namespace

std::string tocForLibcdio(std::string_view toc) {
  const std::string split = bracesOnTheirOwnLines(toc);
  if (!split.empty()) toc = split;
  std::string out;
  bool inMap = false;
  bool changed = !split.empty();
  for (std::size_t from = 0; from < toc.size();) {
    std::size_t end = toc.find('\n', from);
    end = end == std::string_view::npos ? toc.size() : end + 1;
    const std::string_view line = toc.substr(from, end - from);
    from = end;
    const std::size_t first = line.find_first_not_of(" \t");
    const char lead = first == std::string_view::npos ? '\0' : line[first];
    if (inMap && lead >= '0' && lead <= '9') {
      changed = true;
      continue;
    }
    if (inMap && lead == '}') inMap = false;
    if (line.find("LANGUAGE_MAP") != std::string_view::npos && line.find('}') == std::string_view::npos) inMap = true;
    out += line;
  }
  return changed ? out : std::string();
}
