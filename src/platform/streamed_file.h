// streamed_file.h - a file too large to hold whole (a side's audio) written
// whole or not at all while it is streamed: an exclusively created temporary
// beside its name, synced, then renamed over it; and where such a file may go.
#pragma once

#include <string>
#include <vector>

// Empty when `path` may be written: nothing there, or a regular file that is
// none of `kept` (the sources, the data file). Otherwise why not.
std::string destinationProblem(const std::string& path, const std::vector<std::string>& kept);

class StreamedFile {
 public:
  StreamedFile() = default;
  StreamedFile(const StreamedFile&) = delete;
  StreamedFile& operator=(const StreamedFile&) = delete;
  ~StreamedFile();  // an uncommitted temporary is removed

  // Creates the temporary for `path`; its descriptor is fd() until commit.
  bool create(const std::string& path, std::string& reason);
  int fd() const { return fd_; }
  bool write(const std::string& bytes, std::string& reason);
  // Syncs, closes and renames the temporary over the name.
  bool commit(std::string& reason);
  void discard();

 private:
  std::string path_, temporary_;
  int fd_ = -1;
};
