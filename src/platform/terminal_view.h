// terminal_view.h - what a terminal is shown of the program's bytes: a control
// byte that came from the data file or the arguments (Esc, BEL, backspace, ...)
// is shown visibly, never obeyed. Pipes and files are not its business: they
// get the exact bytes.
#pragma once

#include <string>
#include <string_view>

// Every C0 control byte but the line feed (the program's own line ends), and DEL.
inline bool isShownControl(unsigned char c) { return (c < 0x20 && c != '\n') || c == 0x7F; }

// The control's Unicode picture (U+2400-U+241F, DEL U+2421) in UTF-8: one
// column, as the byte counts one in the padding, so the row stays aligned.
void appendControlPicture(unsigned char c, std::string& out);

// For a terminal that is not UTF-8: controls in caret form (Esc as ^[, DEL as
// ^?), every other byte as it is.
void appendShowingControls(std::string_view bytes, std::string& out);

bool standardOutputIsTerminal();
