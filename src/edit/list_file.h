// list_file.h - the data file as the editor writes it back: its lines as they
// were, each with its own line end, and before each pinned track the pin's
// directive lines (";@side A", ";@first", ";@last", ";@skip"), the old ones
// (every line the reader takes as a pin) dropped. Finds the track lines as the reader counts them (three commas
// before any comment); what it cannot match to the tracks read, it does not write.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "edit/edit_state.h"

namespace edit {

// The file's bytes cut into lines, each with its line end (the last may have none).
struct ListFile {
  std::string bom;                 // a UTF-8 byte order mark, kept in front
  std::vector<std::string> lines;  // with their "\n" or "\r\n"
  std::vector<int> trackLines;     // the index in `lines` of each track's line
  std::string refusal;             // why it cannot be written back (UTF-8), or empty
};

// `tracks`: how many tracks the reader took from it.
ListFile readListFile(std::string_view bytes, int tracks);

// The pins its directive lines give each track (none where it has none), read
// as the data file's reader reads them: held over source lines, dropped at any
// other line; ";@first" or ";@last" without ";@side" an opener or closer whose
// side is not pinned.
std::vector<Pin> pinsOf(const ListFile& file);

// The whole file with these pins; "" and the reason when it is refused.
std::string writtenList(const ListFile& file, const Lists& lists, std::string& reason);

}  // namespace edit
