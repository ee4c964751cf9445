// folder_batch.h - a folder written whole or not at all (a tape's master):
// every file and subfolder made in a temporary folder beside the destination,
// which is renamed to the destination's name in one step once all are whole;
// a failure, a discard or a fatal signal meanwhile removes it all. Decides
// nothing about what the files hold. Its members are virtual so that a module
// built with its own copy of this code (the render) writes through the
// program's, whose signal handlers know the temporaries.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/signals.h"

class FolderBatch {
 public:
  FolderBatch() = default;
  virtual ~FolderBatch();
  FolderBatch(const FolderBatch&) = delete;
  FolderBatch& operator=(const FolderBatch&) = delete;

  // Whether `folder` may be made: it does not exist, or is an empty folder
  // (replaced); else false with the reason ("is not empty", "is not a folder").
  static bool allowed(const std::string& folder, std::string& reason);

  // Makes the temporary folder beside `folder`; false with the system's reason.
  virtual bool open(const std::string& folder, std::string& reason);
  // A subfolder ("1", "1/tracks"), its parent made before it.
  virtual bool addFolder(const std::string& relative, std::string& reason);
  // A new file's number, or -1 with the reason; its folder made before it.
  virtual int add(const std::string& relative, std::string& reason);
  virtual int fd(int file) const;
  virtual bool write(int file, std::string_view bytes, std::string& reason);
  // The file written whole: synced and closed (its bytes stay for commit).
  virtual bool finish(int file, std::string& reason);
  // The file's bytes from its start as they are now, in blocks, to `use`.
  virtual bool readBack(int file, const std::function<void(std::string_view)>& use, std::string& reason);
  // Syncs and closes every file, then renames the folder into place (over an
  // empty folder, never over anything else). False with the reason, and
  // nothing left, when a step fails.
  virtual bool commit(std::string& reason);
  virtual void discard();

 private:
  std::string folder_;
  // Listed with the signal handlers: the folder first, then each subfolder
  // and file, so the handler removes them last-made first.
  std::vector<std::unique_ptr<TemporaryName>> names_;
  std::vector<int> fds_;  // per file, -1 once closed
  bool open_ = false;
};
