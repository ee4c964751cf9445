// atomic_file.h - the one way a file is written: whole or not at all, through
// a temporary file beside it, synced, then renamed over the name; only over a
// regular file (through a link to one) that is none of the run's inputs; and a
// fatal signal meanwhile takes the temporary with it. Held whole (a card, a
// sheet, a data file) or streamed (a side's audio). Decides nothing about what
// to write or what to say when it fails; that is the caller's.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/signals.h"

enum class WriteStatus {
  Written,
  Exists,        // the name exists and may not be replaced
  Failed,        // a step failed; `reason` holds the system's words
  NotRegular,    // the name is a device, FIFO, socket or folder: never replaced
  SameAsInput,   // the name is one of the inputs, under whatever spelling
  DanglingLink,  // the name is a symbolic link to nothing: not written through
};

struct WriteRules {
  bool replaceExisting = false;
  // A destination that is a symbolic link to a regular file: that file is
  // replaced and the link stays. A link that leads nowhere is refused, as a
  // copy refuses it: its target may be anywhere.
  bool throughLinks = true;
  // A replaced file keeps its permission bits and, where allowed, its owner;
  // a new one gets 0666 less the umask.
  bool keepMode = true;
  bool onlyRegular = true;
  // Files the destination must not be: same device and inode.
  std::vector<std::string> inputs;
};

// Whether `path` may be written under `rules`, without writing anything: nothing
// when it may, else the refusal and its `reason` (for NotRegular, SameAsInput
// and DanglingLink, words that follow the name: "is a character device, not a
// regular file", "is the input 'in.wav'", "is a dangling link: not writing through it",
// in the notes' language); for SameAsInput, `sameInput` (when given) is told
// which of the rules' inputs the name is.
std::optional<WriteStatus> checkDestination(const std::string& path, const WriteRules& rules, std::string& reason,
                                            std::size_t* sameInput = nullptr);

// One file being written: open() checks the destination and makes the
// temporary, write() or the descriptor fill it, commit() renames it into
// place. Destroyed uncommitted, the temporary goes.
class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  WriteStatus open(const std::string& path, const WriteRules& rules, std::string& reason);
  int fd() const { return fd_; }
  bool write(std::string_view bytes, std::string& reason);
  // Syncs, closes, checks the name again and renames the temporary over it.
  WriteStatus commit(std::string& reason);
  void discard();

 private:
  std::string path_, target_;  // as given; where the bytes go (the end of its links)
  WriteRules rules_;
  TemporaryName temporary_;
  bool listed_ = false;
  int fd_ = -1;
};

// Files made together (a tape's side files): each into its temporary, then
// renamed into place one after the other, once all are whole. Its members are
// virtual so that a module built with its own copy of this code (the render)
// writes through the program's, whose signal handlers know the temporaries.
class FileBatch {
 public:
  FileBatch() = default;
  virtual ~FileBatch();
  FileBatch(const FileBatch&) = delete;
  FileBatch& operator=(const FileBatch&) = delete;

  // A new file's number in the batch, or -1 with the refusal and its reason.
  virtual int add(const std::string& path, const WriteRules& rules, WriteStatus& status, std::string& reason);
  virtual int fd(int file) const;
  virtual bool write(int file, std::string_view bytes, std::string& reason);
  // In the order added; false at the first that fails, with its number (those
  // renamed before it stand, the rest are removed).
  virtual bool commit(int& failed, std::string& reason);
  virtual void discard();

 private:
  std::vector<std::unique_ptr<AtomicFile>> files_;
};

// A file held whole: open, write, commit.
WriteStatus writeFileAtomically(const std::string& path, std::string_view bytes, const WriteRules& rules,
                                std::string& reason);

// The first form, kept for its callers: no rule but `replaceExisting`, and the
// temporary's mode (0666 less the umask) even on a replaced file.
WriteStatus writeFileAtomically(const std::string& path, std::string_view bytes, bool replaceExisting,
                                std::string& reason);
