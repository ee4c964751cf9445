// atomic_file.h - a file written whole or not at all: a temporary file beside it,
// synced, then renamed over the name, and only over a regular file that is none
// of the run's inputs. Decides nothing about what to write or what to say when it
// fails; that is the caller's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class WriteStatus {
  Written,
  Exists,       // the name exists and may not be replaced
  Failed,       // a step failed; `reason` holds the system's words
  NotRegular,   // the name is a device, FIFO, socket or folder: never replaced
  SameAsInput,  // the name is one of the inputs, under whatever spelling
};

struct WriteRules {
  bool replaceExisting = false;
  // A destination that is a symbolic link: the file it leads to is replaced
  // (created when missing) and the link stays.
  bool throughLinks = true;
  // A replaced file keeps its permission bits and, where allowed, its owner;
  // a new one gets 0666 less the umask.
  bool keepMode = true;
  bool onlyRegular = true;
  // Files the destination must not be: same device and inode.
  std::vector<std::string> inputs;
};

// Whether `path` may be written under `rules`, without writing anything: nothing
// when it may, else the refusal and its `reason` (for NotRegular and
// SameAsInput, words that follow the name: "is a character device, not a
// regular file", "is the input 'in.wav'").
std::optional<WriteStatus> checkDestination(const std::string& path, const WriteRules& rules, std::string& reason);

// Writes `bytes` to `path` through a temporary file in the same folder, after
// checkDestination. On failure or a fatal signal during the write nothing is left
// behind, and `reason` holds the system's words for the step that failed. The
// signal handlers know one temporary file: one write at a time per process.
WriteStatus writeFileAtomically(const std::string& path, std::string_view bytes, const WriteRules& rules,
                                std::string& reason);

// The first form, kept for its callers: no rule but `replaceExisting`, and the
// temporary's mode (0666 less the umask) even on a replaced file.
WriteStatus writeFileAtomically(const std::string& path, std::string_view bytes, bool replaceExisting,
                                std::string& reason);
