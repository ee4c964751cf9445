// render_run.h - --render: the sides of the plan as it was reported, as audio
// files to record from, through the render module, with a progress bar, Esc
// and Ctrl-C; and what the render says on standard error. The plan's own
// output is done by then and never changes.
#pragma once

#include <string>
#include <vector>

#include "album/tape_set.h"
#include "driver/invocation.h"
#include "platform/exit_codes.h"
#include "render/render_request.h"
#include "report/result_arrangement.h"
#include "tracklist/tape_model.h"
#include "tracklist/tape_plan.h"
#include "tracklist/track_sources.h"

class Console;
class Keyboard;

// Before anything is read: false, said on standard error, when --render's
// folder is something other than a folder, as the card's file is checked.
[[nodiscard]] bool renderFolderAllowed(const Invocation& run, Console& console);

// Side A and side B of one tape's plan, named `prefix` + "A" and + "B": each
// track's audio from `sources` by its entry position, the lead-in and gap of
// the tape model.
std::vector<SideSource> sidesOfPlan(const TapePlan& plan, const TrackSources& sources, const TapeModel& tape,
                                    const std::string& prefix = "");

// Every side of several tapes: 1A, 1B, 2A, ...; `tracks` as the list was read.
std::vector<SideSource> sidesOfTapes(const std::vector<TrackEntry>& tracks, const TapeSet& set,
                                     const TrackSources& sources, const TapeModel& tape);

// The sides rendered into --render's folder after a plan that ended with
// `planCode`: none for a failed plan (said so). The exit code the run ends
// with: `planCode`, or renderFailed when the sides were not all written.
// Esc on `keyboard` (the run's) stops the render.
[[nodiscard]] int renderPlanSides(const Invocation& run, int planCode, const std::vector<SideSource>& sides,
                                  const TrackSources& sources, Console& console, Keyboard& keyboard);
