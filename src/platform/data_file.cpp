#include "platform/environment.h"
#include "platform/data_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/message_catalogue.h"
#include "platform/text_encoding.h"
#include "platform/text_sink.h"
#include "platform/utf8_output.h"

DataFile::~DataFile() {
  if (fd_ >= 0) ::close(fd_);
}

DataFile::Open DataFile::open(const std::string& path, InputEncoding encoding, const LineSyntax& syntax,
                              TextSink& notes, const std::string& label) {
  notes_ = &notes;
  syntax_ = &syntax;
  label_ = label;
  // A name the system cannot take (too long, say) is just a file that won't open.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) {
    error_ = errno;
    return Open::Failed;
  }
  if (encoding == InputEncoding::Cp932) return Open::Opened;

  // Read ahead what decides the encoding; the reading rules then start from
  // its first byte, so nothing is read twice.
  while (head_.size() < detectionLimit) {
    const int c = fileByte();
    if (c < 0) break;
    head_ += static_cast<char>(c);
    head_.append(reinterpret_cast<const char*>(buffer_.data() + position_), length_ - position_);
    position_ = length_;
  }
  const EncodingGuess guess = detectEncoding(head_);
  const bool utf16 = guess.encoding == TextEncoding::Utf16Le || guess.encoding == TextEncoding::Utf16Be;
  if (utf16 || encoding == InputEncoding::Utf16) {
    if (!fileEnded_) {
      note(": " + noteInLocale(N_("too large to read as UTF-16")));
      return Open::BadText;
    }
    std::string text;
    std::size_t bad = 0;
    const bool bigEndian = guess.encoding == TextEncoding::Utf16Be;
    if (!utf16ToUtf8(std::string_view(head_).substr(utf16 ? guess.bomLength : 0), bigEndian, text, &bad)) {
      note(": " + notePiece("not valid UTF-16 (byte offset %zu)", bad + guess.bomLength));
      return Open::BadText;
    }
    head_ = std::move(text);
    mode_ = Mode::Utf8;
    return Open::Opened;
  }
  const bool utf8 = encoding == InputEncoding::Utf8 || (guess.encoding == TextEncoding::Utf8 && guess.bomLength > 0) ||
                    (encoding == InputEncoding::Auto && guess.bomLength == 0 && looksUtf8());
  if (utf8) {
    headPosition_ = guess.encoding == TextEncoding::Utf8 ? guess.bomLength : 0;
    lineOffset_ = headPosition_;
    mode_ = Mode::Utf8;
  }
  return Open::Opened;
}

bool DataFile::looksUtf8() {
  if (failed_) return false;  // the read that failed is reported as such
  Utf8Survey survey;
  survey.feed(head_);
  bool whole = fileEnded_;
  if (!whole && survey.valid()) {
    // Past what was read ahead: the rest is looked at too, without moving the
    // file's offset, so reading goes on from where it stands.
    auto offset = static_cast<off_t>(head_.size());
    std::vector<char> chunk(size_t{1} << 20);
    for (;;) {
      const ssize_t got = ::pread(fd_, chunk.data(), chunk.size(), offset);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && errno != ESPIPE) return false;  // the reading will meet it too, and say so
      if (got <= 0) {
        whole = got == 0;
        break;
      }
      survey.feed(std::string_view(chunk.data(), static_cast<size_t>(got)));
      offset += got;
      if (!survey.valid()) break;
    }
  }
  if (whole) survey.finish();
  if (survey.valid() && !whole) {
    const size_t mebibytes = detectionLimit >> 20;
    note(": " + (survey.multibyte() > 0
                     ? notePiece("longer than the %zu MiB looked at, and cannot be looked at twice; they are UTF-8, yet "
                                 "the file is read as Shift-JIS; --encoding=utf-8 reads it as UTF-8",
                                 mebibytes)
                     : notePiece("longer than the %zu MiB looked at, and cannot be looked at twice; they are ASCII, yet "
                                 "the file is read as Shift-JIS; --encoding=utf-8 reads it as UTF-8",
                                 mebibytes)));
    return false;
  }
  if (survey.valid()) return survey.multibyte() > 0;
  // Mostly UTF-8 but for a stray byte or two: read as Shift-JIS, said where.
  // So is text as much UTF-8 as not that is no Shift-JIS either (one kanji
  // beside one stray byte). A Shift-JIS word among the bytes that are not
  // UTF-8 (the importer's "シフトJIS" line, for one) is Shift-JIS text, not a
  // stray byte.
  const bool mostlyUtf8 = survey.multibyte() >= 2 * survey.badRuns();
  const bool neither = survey.multibyte() >= survey.badRuns() && !survey.validCp932();
  if (!survey.valid() && (mostlyUtf8 || neither) && survey.shiftJisWords() == 0) {
    note(":" + std::to_string(survey.firstBadLine()) + ": " +
         notePiece("byte offset %zu is not UTF-8, though the file's other non-ASCII text is: the whole file is read as "
                   "Shift-JIS; if it is UTF-8, correct that byte, or give --encoding=utf-8",
                   static_cast<size_t>(survey.firstBad())));
  }
  return false;
}

void DataFile::note(const std::string& text) {
  if (notes_ != nullptr) writeNote(*notes_, noteText(label_) + text);
}

int DataFile::fileByte() {
  if (failed_) return readError;
  if (fileEnded_) return endOfFile;
  if (position_ == length_) {
    ssize_t got;
    do {
      got = ::read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      failed_ = true;
      error_ = errno;
      return readError;
    }
    if (got == 0) {
      fileEnded_ = true;
      return endOfFile;
    }
    position_ = 0;
    length_ = static_cast<size_t>(got);
  }
  return buffer_[position_++];
}

int DataFile::sourceByte() {
  if (headPosition_ < head_.size()) return static_cast<unsigned char>(head_[headPosition_++]);
  if (!head_.empty()) {
    head_.clear();
    head_.shrink_to_fit();
    headPosition_ = 0;
  }
  return fileByte();
}

namespace {

std::string trimmedField(std::string_view field) {
  const size_t first = field.find_first_not_of(" \t\r\n\"");
  if (first == std::string_view::npos) return {};
  const size_t last = field.find_last_not_of(" \t\r\n\"");
  return std::string(field.substr(first, last - first + 1));
}

// The length of `line` without a character cut off at its end.
size_t wholeCharacters(const std::string& line) {
  size_t start = line.size();
  for (int back = 0; back < 4 && start > 0; ++back) {
    const auto c = static_cast<unsigned char>(line[--start]);
    if ((c & 0xC0) != 0x80) {
      const size_t need = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      return line.size() - start >= need ? line.size() : start;
    }
  }
  return line.size();
}

size_t syntaxBytes(std::string_view text, const LineSyntax& syntax) {
  size_t n = 0;
  for (const char c : text) {
    for (const LineSyntax::Stand& stand : syntax.fullWidth) n += c == stand.ascii ? 1 : 0;
  }
  return n;
}

// A field of UTF-8 data in code page 932. A transliteration may bring a
// syntax byte (a ',' from ﹐): in the data it would split the field, start a
// comment or quote, so it becomes the form the syntax gives for it.
std::string convertField(std::string_view field, const LineSyntax& syntax, std::vector<Substitution>& changes) {
  std::string converted = utf8ToCp932(field, &changes);
  if (changes.empty() || syntaxBytes(converted, syntax) <= syntaxBytes(field, syntax)) return converted;
  // ASCII stands for itself; each run of other characters is converted alone,
  // so whatever ASCII comes out of one came from a transliteration.
  changes.clear();
  converted.clear();
  size_t i = 0;
  while (i < field.size()) {
    if (static_cast<unsigned char>(field[i]) < 0x80) {
      converted += field[i++];
      continue;
    }
    size_t end = i;
    while (end < field.size() && static_cast<unsigned char>(field[end]) >= 0x80) ++end;
    for (const char c : utf8ToCp932(field.substr(i, end - i), &changes)) {
      const char* stand = nullptr;  // a trail byte is never a syntax byte
      for (const LineSyntax::Stand& form : syntax.fullWidth) stand = c == form.ascii ? form.cp932 : stand;
      if (stand != nullptr) converted += stand;
      else converted += c;
    }
    i = end;
  }
  return converted;
}

// A UTF-8 field as a note quotes it: as it stands under a UTF-8 locale; else
// in code page 932, as every other note is, each character it has no form
// for written <U+00F6>.
std::string originalText(const std::string& utf8) {
  if (userLocaleIsUtf8()) return utf8;
  std::string text;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    const std::string_view character = std::string_view(utf8).substr(i, length);
    std::vector<Substitution> changes;
    const std::string converted = utf8ToCp932(character, &changes);
    if (changes.empty()) {
      text += converted;
    } else {
      uint32_t code = length == 1 ? c : c & (0xFFu >> (length + 1));
      for (size_t k = 1; k < character.size(); ++k) code = code << 6 | (static_cast<unsigned char>(character[k]) & 0x3Fu);
      char hex[16];
      std::snprintf(hex, sizeof hex, "<U+%04X>", static_cast<unsigned>(code));
      text += hex;
    }
    i += length;
  }
  return text;
}

}  // namespace

bool DataFile::decodeLine() {
  // A line is read whole, up to a very generous length.
  constexpr size_t longestLine = size_t{1} << 20;
  line_.swap(carry_);
  carry_.clear();
  int c = 0;
  while (line_.size() < longestLine) {
    c = sourceByte();
    if (c < 0) break;
    line_ += static_cast<char>(c);
    if (c == '\n') break;
  }
  if (c == readError && line_.empty()) return false;
  if (line_.size() >= longestLine && c != '\n') {
    const size_t whole = wholeCharacters(line_);
    carry_.assign(line_, whole, std::string::npos);
    line_.resize(whole);
  }
  decoded_.clear();
  decodedPosition_ = 0;
  const std::string where = ":" + std::to_string(lineNumber_) + ": ";
  std::size_t bad = 0;
  if (!isValidUtf8(line_, &bad)) {
    note(where + notePiece("not valid UTF-8 (byte offset %zu)", static_cast<size_t>(lineOffset_ + bad)));
    return false;
  }
  // Changes in the data are reported, field by field; a comment is converted quietly.
  const LineSyntax& syntax = *syntax_;
  const size_t comment = std::min(line_.find(syntax.comment), line_.size());
  std::string originals, replacements;
  int changedFields = 0;
  size_t start = 0;
  while (start <= comment) {
    const size_t end = std::min(line_.find(syntax.separator, start), comment);
    const std::string_view field = std::string_view(line_).substr(start, end - start);
    std::vector<Substitution> changes;
    const std::string converted = convertField(field, syntax, changes);
    decoded_ += converted;
    if (!changes.empty()) {
      originals += (changedFields == 0 ? "'" : ", '") + originalText(trimmedField(field)) + "'";
      replacements += (changedFields == 0 ? "'" : ", '") + trimmedField(noteText(converted)) + "'";
      ++changedFields;
    }
    if (end < comment) decoded_ += syntax.separator;
    start = end + 1;
  }
  if (comment < line_.size()) decoded_ += utf8ToCp932(std::string_view(line_).substr(comment));
  if (changedFields > 0) {
    note(where + notePluralPiece(static_cast<unsigned long>(changedFields), "%s has no Shift-JIS form; read as %s",
                                 "%s have no Shift-JIS form; read as %s", originals.c_str(), replacements.c_str()));
  }
  lineOffset_ += line_.size();
  if (!line_.empty() && line_.back() == '\n') ++lineNumber_;
  return true;
}

int DataFile::decodedByte() {
  while (decodedPosition_ == decoded_.size()) {
    const bool ok = decodeLine();
    if (!ok) return failed_ ? readError : badText;
    if (line_.empty()) return endOfFile;
  }
  return static_cast<unsigned char>(decoded_[decodedPosition_++]);
}

int DataFile::rawByte() {
  if (ended_) return endOfFile;
  const int c = mode_ == Mode::Utf8 ? decodedByte() : sourceByte();
  if (c == endOfFile) ended_ = true;
  return c;
}

int DataFile::textByte() {
  int c = pending_;
  if (c == noByte) {
    c = rawByte();
  } else {
    pending_ = noByte;
  }
  if (c < 0) return c;
  if (c == 0x1A) {  // Ctrl-Z: nothing after it is read
    ended_ = true;
    return endOfFile;
  }
  if (c == '\r') {
    const int next = rawByte();
    if (next == '\n') return '\n';
    pending_ = next;  // a lone CR stays a byte of the line
  }
  return c;
}

DataFile::Read DataFile::readPiece(std::span<char> piece) {
  if (piece.empty()) return Read::End;
  size_t n = 0;
  while (n < piece.size() - 1) {
    const int c = textByte();
    if (c == readError) return Read::Error;
    if (c == badText) return Read::BadText;
    if (c == endOfFile) break;
    piece[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  piece[n] = '\0';
  pieceLength_ = n;
  return n == 0 ? Read::End : Read::Piece;
}

bool DataFile::close() {
  if (fd_ < 0) return true;
  const int result = ::close(fd_);
  if (result != 0) error_ = errno;
  fd_ = -1;
  return result == 0;
}
