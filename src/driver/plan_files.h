// plan_files.h - the destination checks of every file made from the plan (the
// insert card, the recording sheet, the side files), in one place: a regular
// file or a new name, followed through a link to one, never a file the run
// reads (the data file, a track's audio source) under whatever name, and no
// two outputs of one run one file. Checked before the data file is read, once
// the plan is made (before anything is written), and again as each is written.
#pragma once

#include <string>
#include <vector>

#include "driver/invocation.h"
#include "platform/atomic_file.h"
#include "render/render_request.h"
#include "tracklist/track_sources.h"

class Console;

WriteRules planFileRules(const Invocation& run);

// Once the plan is made, before any output is written: none of the outputs
// (the card, the sheet, each of `sides`' files in --render's folder) is one
// of the files the run reads, the data file and every track's audio source,
// under any name (device and inode, through links); and no two of them are
// one file. False, each refusal said on standard error, when any is.
[[nodiscard]] bool outputsAllowed(const Invocation& run, const TrackSources& sources,
                                  const std::vector<SideSource>& sides, Console& console);

// False, said on standard error, when `path` may not be written; `what` names
// the file in the message ("card", "sheet").
[[nodiscard]] bool planFileAllowed(const Invocation& run, const std::string& path, const char* what, Console& console);

// The message for a write that did not happen.
void notePlanFileRefusal(WriteStatus status, const std::string& path, const std::string& reason, const char* what,
                         Console& console);
