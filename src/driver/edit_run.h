// edit_run.h - the run of --edit: the data file read, planned by the exact
// search around the pins it holds, and handed to the editor on the terminal
// until the user quits. Without a terminal it refuses.
#pragma once

#include "driver/program_run.h"

class Console;

// The exit code: 0 after the editor quit, 99 without a terminal, 100 when
// the data file cannot be read.
int runEditor(RunState& state, Console& console);
