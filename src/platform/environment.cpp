/*
 * Answers questions about the process's surroundings: the user's character set, which streams are
 * terminals, how many cores it may use. Each call asks the system anew and keeps nothing. A locale
 * that cannot be loaded counts as not UTF-8.
 */
#include "platform/environment.h"

#include <langinfo.h>
#include <sched.h>
#include <locale.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

bool userLocaleIsUtf8() {
  // Ask the user's locale without making it the program's own.
  const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return false;
  const char* codeset = nl_langinfo_l(CODESET, user);
  const bool utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  freelocale(user);
  return utf8;
}

bool userLanguageIsUtf8() {
  const char* name = nullptr;
  // The first variable that is set and not empty decides, as in the C library: LC_ALL=C with
  // LANG=ja_JP.UTF-8 gives false here.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  if (name == nullptr) return false;
  const std::string_view locale = name;
  if (locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C.") return false;
  return userLocaleIsUtf8();
}

bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

bool standardInputIsTerminal() { return isatty(STDIN_FILENO) != 0; }

bool standardOutputIsUtf8Terminal() { return isatty(STDOUT_FILENO) != 0 && userLocaleIsUtf8(); }

int usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  // Reached when the affinity call fails; hardware_concurrency may itself return 0 for unknown,
  // hence the 1.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}
