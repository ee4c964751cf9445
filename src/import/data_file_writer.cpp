#include "import/data_file_writer.h"

#include <filesystem>

#include "import/field_fitting.h"
#include "platform/text_encoding.h"

namespace {

// The reader takes a line in pieces of 127 bytes: a longer comment would go
// on as a second piece without its ';'.
constexpr std::size_t kCommentBytes = 100;

constexpr const char* kShiftJisMark = "シフトJIS";

std::string commentBytes(const std::string& text) {
  std::string clean = asUtf8(text);
  for (char& c : clean) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = ' ';
  }
  const std::string cp932 = utf8ToCp932("; " + clean);
  return std::string(cutCp932(cp932, kCommentBytes));
}

}  // namespace

std::string composeDataFile(const std::vector<std::string>& comments, const std::vector<DataLine>& lines, bool sjis,
                            const std::string& cover) {
  std::vector<std::string> cp932Lines;
  for (const std::string& comment : comments) cp932Lines.push_back(commentBytes(comment));
  // The planner reads a file that is valid UTF-8 as UTF-8, and a few
  // Shift-JIS titles are (E0 AC BE is a kanji's bytes and a UTF-8 character):
  // a line of Shift-JIS that can never be UTF-8 settles it.
  if (sjis) cp932Lines.push_back(commentBytes(kShiftJisMark));
  for (const std::string& line : source_lines::coverLinesFor(cover)) cp932Lines.push_back(line);
  for (const DataLine& line : lines) {
    if (!line.comment.empty()) cp932Lines.push_back(commentBytes(line.comment));
    for (const std::string& source : source_lines::linesFor(line.source)) cp932Lines.push_back(source);
    // Quoted, so the reader keeps the blanks inside.
    cp932Lines.push_back("\"" + line.title + "\",\"" + line.artist + "\"," + minutesAndSeconds(line.seconds) + "," +
                         line.date);
  }
  std::string out;
  for (const std::string& line : cp932Lines) {
    // UTF-8 made from the very bytes the reader will count, so what it reads
    // back is exactly what was measured here.
    out += sjis ? line + "\r\n" : cp932ToUtf8(line) + "\n";
  }
  return out;
}

std::string listedPath(const std::string& file, const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path whole = fs::absolute(file, error).lexically_normal();
  if (error) return file;
  const fs::path relative = whole.lexically_relative(fs::path(folder).lexically_normal());
  // Within the folder the list moves with its music; elsewhere it names the place itself.
  if (!relative.empty() && *relative.begin() != ".." && relative.is_relative()) return relative.string();
  return whole.string();
}
