// leak_suppressions.cpp - built only into sanitizer builds: fontconfig keeps
// the configuration it parses once for the life of the process, which the
// leak checker would report at exit of a run that drew an insert card; and
// glibc's newlocale keeps the names of a locale it loaded from LOCPATH (as the
// tests make theirs) after freelocale, asked when a note's encoding is chosen.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:FcInitLoadConfigAndFonts\nleak:__newlocale\n";
}

// The suppression names a frame deep in fontconfig, which only the slow
// unwinder sees.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

// Quiet about it: standard error is the run's own.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
