// insert_card.h - --card: the recorded plan turned into the insert card's
// content and written as a PDF, an SVG or a PNG (by the file's name), whole
// or not at all: a card a tape, one or two a sheet, with several tapes their
// number on the front and the spine ("1/3"); --labels: the tapes' shell
// labels, the same way.
#pragma once

#include <string>
#include <vector>

#include "card/card_content.h"
#include "driver/invocation.h"
#include "tracklist/recorded_plan.h"

class Console;

// The card's pages: titles and artists in full, as the recorded plan holds
// them; with --card-unrecorded the unrecorded tracks on the last page's flap.
// The title is --card-title's, else the one album the list names, else
// (none, or several albums) the data file's name.
std::vector<CardContent> cardPages(const Invocation& run, const RecordedPlan& plan);

// After the report. False, said on standard error, when the card could not be
// made or written. With --card-cover the front panel holds the picture
// FILE names, or the one the list's ;@cover names; one that cannot be read
// is said and the card made without it.
[[nodiscard]] bool writeInsertCard(const Invocation& run, const RecordedPlan& plan, const TrackSources& sources,
                                   Console& console);
// The same for a plan read from no list.
[[nodiscard]] bool writeInsertCard(const Invocation& run, const RecordedPlan& plan, Console& console);

// --card-cover's picture: its name and bytes; none (said why) when there is
// none to read.
CardCover cardCover(const CardRequest& card, const TrackSources& sources, Console& console);

// --labels: the shell labels of each tape (side A and side B) on the label
// sheet, in the card's form by the file's name and at its dpi. As
// writeInsertCard.
[[nodiscard]] bool writeShellLabels(const Invocation& run, const RecordedPlan& plan, Console& console);

// The file's form by its name: ".svg" an SVG, ".png" a PNG, any other a PDF.
CardFormat cardFormatFor(const std::string& path);

// How --card-size, --card-up, --card-dpi and the file's name print the cards.
CardPrint cardPrint(const CardRequest& card);

// The card's title when none is given: the data file's name without its
// folder and extension.
std::string defaultCardTitle(const std::string& dataFileName);
