// atomic_file.h - a file written whole or not at all: a temporary file beside it,
// synced, then renamed over the name. Decides nothing about what to write or what
// to say when it fails; that is the caller's.
#pragma once

#include <string>
#include <string_view>

enum class WriteStatus { Written, Exists, Failed };

// Writes `bytes` to `path` through a temporary file in the same folder, which gets
// the mode a new file would (0666 less the umask). With `replaceExisting` false an
// existing `path` is left alone and the result is `exists`. On failure nothing is
// left behind and `reason` holds the system's words for the step that failed.
WriteStatus writeFileAtomically(const std::string& path, std::string_view bytes, bool replaceExisting,
                                std::string& reason);
