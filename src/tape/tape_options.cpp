/*
 * Turns the text of tape options into numbers and checks that the resulting settings leave a side
 * room for music. Both parsers rest on one strict digit reader, so signs, blanks and trailing
 * characters are refused, and the caller's variable is written only on success.
 */
#include "tape/tape_options.h"

#include "platform/message_catalogue.h"
#include "tracklist/time_text.h"

namespace {

bool digits(std::string_view text, int64_t& value) {
  // Nine digits at most keep the value within 32 bits; empty text, such as what remains of "C-",
  // is refused here.
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

bool parseTapeName(std::string_view text, int16_t& minutes) {
  if (!text.empty() && (text[0] == 'C' || text[0] == 'c')) {
    text.remove_prefix(1);
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  }
  int64_t value = 0;
  if (!digits(text, value) || value < shortestTape || value > longestTape) return false;
  minutes = static_cast<int16_t>(value);
  return true;
}

bool parseTapeTime(std::string_view text, int32_t& seconds) {
  int64_t total = 0;
  int fields = 0;
  for (;;) {
    const size_t colon = text.find(':');
    const std::string_view field = text.substr(0, colon);
    int64_t value = 0;
    if (!digits(field, value) || ++fields > 3) return false;
    // Only the first field may pass 59 or vary in width: 90:00 is taken, 1:5 and 1:75 are not.
    if (fields > 1 && (value >= 60 || field.size() != 2)) return false;
    // 1:02:03 runs 1, 62, 3723.
    total = total * 60 + value;
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  if (total > longestTapeTime) return false;
  seconds = static_cast<int32_t>(total);
  return true;
}

std::string tapeOptionsProblem(const TapeModel& tape) {
  // Tested before the lead-in, so a margin that uses up the side is the one blamed.
  if (tape.hasTape() && tape.capacity() <= 0) {
    return notePiece("a margin of %s leaves no room on a side of %s", clockText(tape.marginSeconds).c_str(),
                     clockText(tape.sideSeconds).c_str());
  }
  // A side would hold its lead-in and no music: every side would be planned empty.
  if (tape.hasTape() && tape.leadInSeconds >= tape.capacity()) {
    if (tape.marginSeconds != 0) {
      return notePiece("a lead-in of %s leaves no room on a side of %s with a margin of %s",
                       clockText(tape.leadInSeconds).c_str(), clockText(tape.sideSeconds).c_str(),
                       clockText(tape.marginSeconds).c_str());
    }
    return notePiece("a lead-in of %s leaves no room on a side of %s", clockText(tape.leadInSeconds).c_str(),
                     clockText(tape.sideSeconds).c_str());
  }
  return "";
}
