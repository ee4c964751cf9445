// environment.h - what the program asks of the place it runs in: the user's
// locale and whether its streams are terminals. Changes nothing: the program's
// own locale stays "C".
#pragma once

// True when the user's locale (the environment's LC_ALL, LC_CTYPE or LANG)
// uses UTF-8; the program's own locale is not changed.
bool userLocaleIsUtf8();

// True when standard error is a terminal (for progress shown in place).
bool standardErrorIsTerminal();

// True when standard output is a terminal whose locale's character set is UTF-8.
bool standardOutputIsUtf8Terminal();
