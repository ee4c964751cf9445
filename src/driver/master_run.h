// master_run.h - --master=DIR: the recorded plan as a duplicating plant takes
// it, every file of it made in a temporary folder and DIR renamed into place
// only when all are whole; the audio by the render module, the texts by the
// report's master sheets; and what it says on standard error.
#pragma once

#include "driver/invocation.h"
#include "tracklist/recorded_plan.h"
#include "tracklist/track_sources.h"

class Console;
class Keyboard;

// Before anything is read: false, said on standard error, when DIR is
// anything but a new name or an empty folder.
[[nodiscard]] bool masterFolderAllowed(const Invocation& run, Console& console);

// The master of the plan written into DIR, whole or not at all; false, said
// why, when it is not.
[[nodiscard]] bool writePlanMaster(const Invocation& run, const RecordedPlan& plan, const TrackSources& sources,
                                   Console& console, Keyboard& keyboard);
