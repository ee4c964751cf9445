// input_file.h - the bytes of an input file, and whether it opens at all, with
// the system's reason when not. Knows nothing of what the bytes mean.
#pragma once

#include <optional>
#include <string>

// The whole file; nothing and the system's reason when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path, std::string& reason);

// Whether the file can be opened for reading; `reason` is the system's when not.
bool canOpen(const std::string& path, std::string& reason);
