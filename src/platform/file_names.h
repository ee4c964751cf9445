// file_names.h - finding the data file a user named. The data file's home system
// did not tell upper from lower case, so a name that does not lead to a file as
// typed is tried upper-cased and then looked up without regard to ASCII case.
// Only finds the path; opening and reading it is the data file's business.
#pragma once

#include <string>

// The path to open for a data file name as the user typed it, first that leads
// to a file (anything but a folder):
// - the name as typed (so a folder that may be entered but not listed is fine);
// - the name upper-cased, as the command line upper-cases it for showing;
// - each part looked up in its folder among the entries equal to it without
//   regard to ASCII case: the part as typed, as upper-cased, then the others in
//   byte order, folders for inner parts and files for the last, going back to
//   the next match whenever one leads nowhere.
// When nothing leads to a file, the first of them that exists (a folder: it
// opens, and reading it fails as it should), else the upper-cased name.
std::string resolveDataFileName(const std::string& typed, const std::string& upperCased);

// True when `name` equals `entry` with ASCII letters compared without case.
// A name that is valid UTF-8 is compared as UTF-8 (every byte but an ASCII
// letter as it stands); any other as Shift-JIS, whose double-byte characters
// are compared whole.
bool sameNameIgnoringCase(const std::string& name, const std::string& entry);

// What a path leads to (links followed): nothing, a folder, or anything else.
enum class PathKind { Missing, Folder, File };
PathKind pathKind(const std::string& path);

// Where the files a data file names by relative paths are looked for. A file
// in a folder has them beside it; one reached by a symbolic link, beside the
// file the link leads to; a pipe or a device (/dev/stdin) is in no folder of
// the user's, so they are taken from the working folder, where the list was
// made from.
struct FileHome {
  enum class Kind { Beside, BesideLinkTarget, WorkingFolder };
  Kind kind = Kind::Beside;
  std::string folder;  // with its '/', or "" for the working folder
};
FileHome homeOfFile(const std::string& path);
