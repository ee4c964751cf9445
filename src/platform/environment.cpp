/*
 * Answers questions about the user's locale and the standard streams; the terminal check for UTF-8
 * asks for the locale only once standard output proves to be a terminal.
 */
#include "platform/environment.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cstring>

bool userLocaleIsUtf8() {
  // Ask the user's locale without making it the program's own.
  const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  // A locale the system cannot load counts as not UTF-8.
  if (user == static_cast<locale_t>(0)) return false;
  const char* codeset = nl_langinfo_l(CODESET, user);
  const bool utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  freelocale(user);
  return utf8;
}

bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

bool standardOutputIsUtf8Terminal() { return isatty(STDOUT_FILENO) != 0 && userLocaleIsUtf8(); }
