// input_file.h - an input file opened read-only, and only when it is a regular
// file: a FIFO, a device or a socket is never opened (it could block or act on
// being opened). Its bytes are read by position, so every reader of one file
// shares one open. Knows nothing of what the bytes mean.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // False and the reason (the system's, or "is a FIFO, not a regular file")
  // when the file cannot be read.
  bool open(const std::string& path, std::string& reason);
  uint64_t size() const { return size_; }
  // Up to `count` bytes from `offset` into `into`: how many were read (fewer
  // at the end), or -1 on a read error.
  int64_t readAt(uint64_t offset, char* into, std::size_t count) const;
  // The same into a string, empty on an error or past the end.
  std::string readAt(uint64_t offset, std::size_t count) const;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

// What a name is when it is neither a regular file nor a folder, following
// links ("a FIFO", "a socket", "a character device", "a block device");
// empty when it is one of them or does not exist.
std::string specialFileKind(const std::string& path);

// The whole file; nothing and the reason when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path, std::string& reason);

// Whether the file is a regular file that may be opened for reading, asked
// without opening it; `reason` says why when not.
bool canOpen(const std::string& path, std::string& reason);
