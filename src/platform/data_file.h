// data_file.h - a named file read as DOS text, in pieces: CR LF reads as LF, the
// first Ctrl-Z ends the file, and a piece ends after a LF or after 127 bytes.
// A read error is reported as such, never as the end of the file.
#pragma once

#include <array>
#include <cstddef>
#include <string>

// The path to open for a data file name: the name itself when it exists, else
// each missing component replaced by the directory entry that matches it
// without regard to ASCII case (the first in byte order). Unchanged when
// nothing matches.
std::string resolveDataFileName(const std::string& name);

class DataFile {
 public:
  static constexpr size_t pieceCapacity = 128;  // 127 bytes and the NUL
  using PieceBuffer = std::array<char, pieceCapacity>;
  enum class Read { Piece, End, Error };

  DataFile() = default;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  ~DataFile();

  bool open(const std::string& name);
  // Fills `piece` with the next piece, NUL-terminated (a NUL inside it simply
  // ends its text early).
  Read readPiece(PieceBuffer& piece);
  // False when the system reports that the close failed.
  bool close();

 private:
  static constexpr int endOfFile = -1;
  static constexpr int readError = -2;
  static constexpr int noByte = -3;

  int rawByte();
  int textByte();

  int fd_ = -1;
  std::array<unsigned char, 4096> buffer_{};
  size_t position_ = 0;
  size_t length_ = 0;
  int pending_ = noByte;  // byte read ahead behind a CR
  bool ended_ = false;    // end of file or Ctrl-Z seen
  bool failed_ = false;
};
