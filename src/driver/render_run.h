// render_run.h - --render: the sides of the plan as it was reported, as audio
// files to record from, through the render module, with a progress bar, Esc
// and Ctrl-C; and what the render says on standard error. The plan's own
// output is done by then and never changes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "driver/invocation.h"
#include "platform/exit_codes.h"
#include "render/render_request.h"
#include "tracklist/recorded_plan.h"
#include "tracklist/track_sources.h"

class Console;
class Keyboard;

// Before anything is read: false, said on standard error, when --render's
// folder is something other than a folder, as the card's file is checked.
[[nodiscard]] bool renderFolderAllowed(const Invocation& run, Console& console);

// The sides of the recorded plan: A and B for one tape, 1A, 1B, 2A, ... for
// several; each track's audio as its source lines name it, the lead-in and
// gap of the tape model.
std::vector<SideSource> sidesOfPlan(const RecordedPlan& plan);

// The sides rendered into --render's folder after a plan that ended with
// `planCode`: none for a failed plan (said so). The exit code the run ends
// with: `planCode`, or renderFailed when the sides were not all written.
// Esc on `keyboard` (the run's) stops the render. With `levels`, each side's
// levels are measured on the stream written (--levels beside --render: one
// decoding pass) and put there when every side is written.
[[nodiscard]] int renderPlanSides(const Invocation& run, int planCode, const std::vector<SideSource>& sides,
                                  const TrackSources& sources, Console& console, Keyboard& keyboard,
                                  std::vector<SideLevels>* levels = nullptr);

// --levels: each side's loudest passage and true peak, measured in one
// decoding pass per side at --normalize's gains, with a progress line, Esc
// and Ctrl-C, into `levels`. The exit code: success, or renderFailed when
// the sides could not be measured (said why).
[[nodiscard]] int measurePlanLevels(const Invocation& run, const std::vector<SideSource>& sides,
                                    const TrackSources& sources, Console& console, Keyboard& keyboard,
                                    std::vector<SideLevels>& levels);

// Each side's levels said on standard error.
void notePlanLevels(const std::vector<SideSource>& sides, const std::vector<SideLevels>& levels, Console& console);

// A task of the render module (the side files, the master) under the run's
// control: a progress line on a terminal naming the track of `sides` being
// made, Esc on `keyboard` and Ctrl-C or SIGTERM setting the control's cancel.
void underRenderControl(const RenderRequest& sides, Console& console, Keyboard& keyboard,
                        const std::function<void(RenderControl&)>& task);

// A render's message (UTF-8) in the locale's encoding, for a note.
std::string localeText(const std::string& utf8);
