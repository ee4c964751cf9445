// insert_card.h - --card: the plan as it was reported, turned into the insert
// card's content and written as a PDF, whole or not at all.
#pragma once

#include <string>

#include "tracklist/run_options.h"
#include "tracklist/tape_plan.h"

class Console;

// After the report: `plan` is the reported plan (its lists arranged), `origin`
// where it came from ("seed 4711", "exact"). False, said on standard error,
// when the card could not be made or written.
[[nodiscard]] bool writeInsertCard(const RunOptions& options, const TapePlan& plan, const std::string& origin,
                                   Console& console);

// The card's title when none is given: the data file's name without its
// folder and extension.
std::string defaultCardTitle(const std::string& dataFileName);
