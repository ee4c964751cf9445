// leak_suppressions.cpp - built into taplan-import and its tests only in
// sanitizer builds (the tests take it always; it costs nothing elsewhere):
// two libraries leak what they had built of an input they then refuse, which
// the leak checker would report at the exit of the import that refused it.
// Each suppression names the library's own module, so a leak of ours, whose
// allocation no frame of theirs made, is still found.
//   libcue 2.2: cue_parse_string() frees nothing of a sheet it cannot parse.
//   libcdio 2.1: cdio_open_cdrdao() frees nothing of a TOC it refuses (a FILE
//   running past its file), nor of the track texts it read before.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcue.so\nleak:libcdio.so\n"; }

// Quiet about it: standard error is the run's own.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
