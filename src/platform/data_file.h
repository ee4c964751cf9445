// data_file.h - a named file read as DOS text, in pieces: CR LF reads as LF, the
// first Ctrl-Z ends the file, and a piece ends after a LF or when the caller's
// buffer is full. A UTF-8 or UTF-16 file is turned into code page 932 before any
// of that. A read error is reported as such, never as the end of the file. The
// fields of a line are the caller's: it names the bytes the conversion must
// keep out of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// How a data file's bytes are to be read. Auto: a byte order mark, else UTF-8
// when the whole file is valid UTF-8 with non-ASCII bytes, else code page 932.
enum class InputEncoding { Auto, Utf8, Utf16, Cp932 };

class TextSink;

// The bytes that give a line its structure (a comment, a field break) and the
// code page 932 forms that stand for them where a conversion would bring one
// into a field.
struct LineSyntax {
  char comment;
  char separator;
  struct Stand {
    char ascii;
    const char* cp932;
  };
  std::array<Stand, 3> fullWidth;
};

class DataFile {
 public:
  enum class Open { Opened, Failed, BadText };
  // BadText: the text is not in the encoding it must be in (already noted).
  enum class Read { Piece, End, Error, BadText };

  // Up to this much is read at the open to find the encoding; the rest of a
  // longer file is looked at in place (a pipe's cannot be, which is noted).
  static constexpr size_t detectionLimit = size_t{64} << 20;

  DataFile() = default;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  ~DataFile();

  // Opens `path` as it stands (file_names.h finds it from what the user typed)
  // and finds how it is encoded. Foreign text is converted to code page 932
  // line by line as it is read; what had no code page 932 form, and text that
  // is not in its encoding, is noted on `notes` under `label` (the name as
  // shown, code page 932).
  Open open(const std::string& path, InputEncoding encoding, const LineSyntax& syntax, TextSink& notes,
            const std::string& label);
  // True when the file is read as UTF-8 or UTF-16.
  bool unicode() const { return mode_ == Mode::Utf8; }
  // Fills `piece` with the next piece, at most its size less one bytes and
  // NUL-terminated (a NUL inside it simply ends its text early).
  Read readPiece(std::span<char> piece);
  // The bytes the last piece really held, a NUL among them counted.
  size_t lastPieceLength() const { return pieceLength_; }
  // False when the system reports that the close failed.
  bool close();
  // The system's reason for the last failed open, read or close (an errno).
  int error() const { return error_; }

 private:
  enum class Mode { Cp932, Utf8 };
  static constexpr int endOfFile = -1;
  static constexpr int readError = -2;
  static constexpr int badText = -3;
  static constexpr int noByte = -4;

  int fileByte();    // the bytes of the file, as they stand
  int sourceByte();  // those read at the open first, then the rest of the file
  int decodedByte(); // UTF-8 mode: the converted lines
  int rawByte();
  int textByte();
  bool decodeLine();
  // Auto without a byte order mark: the whole file is valid UTF-8 with
  // non-ASCII text. Notes a file read as Shift-JIS that looks like UTF-8.
  bool looksUtf8();
  void note(const std::string& text);

  int fd_ = -1;
  Mode mode_ = Mode::Cp932;
  std::array<unsigned char, 4096> buffer_{};
  size_t position_ = 0;
  size_t length_ = 0;
  std::string head_;  // read at the open to find the encoding
  size_t headPosition_ = 0;
  std::string line_;     // UTF-8 mode: one line of the file
  std::string carry_;    // the start of a character cut off a very long line
  std::string decoded_;  // its code page 932 form
  size_t decodedPosition_ = 0;
  long lineNumber_ = 1;
  uint64_t lineOffset_ = 0;  // of the line in the file, for messages
  TextSink* notes_ = nullptr;
  const LineSyntax* syntax_ = nullptr;
  std::string label_;
  size_t pieceLength_ = 0;
  int pending_ = noByte;  // byte read ahead behind a CR
  bool ended_ = false;    // end of file or Ctrl-Z seen
  bool failed_ = false;
  bool fileEnded_ = false;
  int error_ = 0;
};
