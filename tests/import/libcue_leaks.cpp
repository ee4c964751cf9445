// libcue 2.2 does not free what it had built of a cue sheet it then refuses;
// LeakSanitizer is told so, so the sanitizer build still finds our own leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcue.so\n"; }
