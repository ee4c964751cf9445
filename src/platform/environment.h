// environment.h - what the program asks of the place it runs in: the user's
// locale and whether its streams are terminals. Changes nothing: the program's
// own locale stays "C".
#pragma once

// True when the user's locale (the environment's LC_ALL, LC_CTYPE or LANG)
// uses UTF-8; the program's own locale is not changed.
bool userLocaleIsUtf8();

// True when the user's locale names a language and is UTF-8 (en_US.UTF-8,
// ja_JP.UTF-8). The C locale, C.UTF-8 too, is what scripts and tests set for
// output of fixed bytes, and is no such choice.
bool userLanguageIsUtf8();

// True when standard error is a terminal (for progress shown in place).
bool standardErrorIsTerminal();

// True when standard input is a terminal (a question may be asked there).
bool standardInputIsTerminal();

// True when standard output is a terminal whose locale's character set is UTF-8.
bool standardOutputIsUtf8Terminal();

// The cores this process may run on (its CPU affinity), at least 1.
int usableCores();
