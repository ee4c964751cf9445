// play_run.h - --play: the recording session at the deck after the plan. On
// the terminal, side by side: the call to set RECORD-PAUSE, a countdown, the
// side played through the play module exactly as --render writes it, one
// status line, the call to turn the tape over (or put in the next tape).
// Space or Enter goes on, Esc stops with the deck's state said. The plan's own
// output is done by then and never changes.
#pragma once

#include "driver/invocation.h"
#include "tracklist/recorded_plan.h"
#include "tracklist/track_sources.h"

class Console;
class Keyboard;

// The sides of the recorded plan played from where --play and --play-from
// say. The exit code the run ends with: success when every side asked was
// played through, else playFailed (the module, the device, a track that
// cannot be read, no keyboard, a stop), said why on standard error.
[[nodiscard]] int playPlanSides(const Invocation& run, const RecordedPlan& plan, const TrackSources& sources,
                                Console& console, Keyboard& keyboard);

// The same session on the deck's entries `deck`: the play module's, or a
// test's stand-in.
struct PlayEntries;
[[nodiscard]] int playSidesOn(const PlayEntries& deck, const Invocation& run, const RecordedPlan& plan,
                              const TrackSources& sources, Console& console, Keyboard& keyboard);

// "A 3/9 'Title' 1:12 of 4:05 · side 9:48 of 23:41 · left 13:53": where the
// side is, from a position of the player (play/play_request.h).
struct PlayPosition;
std::string deckStatusLine(const std::string& side, int tracks, const std::string& title, const PlayPosition& at);
