// listings.h - the column header, the track list as read, and the target lines,
// in the aligned listing form or the data form of -D.
#pragma once

#include "tracklist/tape_plan.h"

class Console;
struct RunOptions;

enum class Form { listing, data };

void printColumnHeader(Console& console, Form form);
void printTrackList(Console& console, const RunOptions& options, const TapePlan& plan);
void printTargetLines(Console& console, const RunOptions& options, const TapePlan& plan);

// The form every listing of this run uses.
Form formOf(const RunOptions& options);
