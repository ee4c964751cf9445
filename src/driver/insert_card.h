// insert_card.h - --card: the plan as it was reported, turned into the insert
// card's content and written as a PDF, whole or not at all; with --tapes one
// page a tape.
#pragma once

#include <string>
#include <vector>

#include "album/tape_set.h"
#include "driver/invocation.h"
#include "report/result_arrangement.h"
#include "tracklist/track_sources.h"

class Console;

// Before anything is read: false, said on standard error, when the card's file
// is not a regular file or is the data file itself.
[[nodiscard]] bool cardDestinationAllowed(const Invocation& run, Console& console);

// After the report, from the plan as it was reported. False, said on standard
// error, when the card could not be made or written.
// Titles and artists in full where `sources` holds them.
[[nodiscard]] bool writeInsertCard(const Invocation& run, const ArrangedPlan& arranged, Console& console,
                                   const TrackSources* sources = nullptr);

// --tapes: a page for each tape of the set, its number on the front and the
// spine ("1/3"), in one PDF written by the same rules. `tracks` are the data
// file's, as the set's places index them.
[[nodiscard]] bool writeTapeSetCard(const Invocation& run, const std::vector<TrackEntry>& tracks,
                                    int32_t targetSeconds, const TapeSet& set, Console& console);

// The card's title when none is given: the data file's name without its
// folder and extension.
std::string defaultCardTitle(const std::string& dataFileName);
