// cue_text.h - a cue sheet's text made into what libcue reads: commands (and
// the words of FILE, TRACK and REM that libcue wants so) in upper case, as some
// rippers do not write them; unquoted texts of several words quoted; lines of
// no command libcue knows left out, each with a note (a few, then a count); a
// CD+G track (which libcue refuses) made a data track; an INDEX at a negative
// time (which libcue reads as positive) not read, a fault.
#pragma once

#include <string>

#include "import/import_log.h"

// `utf8` is the sheet already decoded; `shown` names it in notes. Empty when no
// line holds a command.
std::string cueTextForLibcue(const std::string& utf8, const std::string& shown, ImportLog& log);
