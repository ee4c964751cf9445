// edit_screen.h - the editor's state drawn on the terminal: the status line
// (file, tape, origin, whether the list is written), a bar and a list for each
// side, the unrecorded tracks, the last message, the help line, and `?`'s
// page of keys. Draws only; the keys are edit_state.h's.
#pragma once

#include <string>

#include "edit/edit_state.h"

class CursesScreen;

namespace edit {

// What the status line names (UTF-8).
struct Heading {
  std::string file;
  std::string tape;    // "C-90", or "" without a tape
  std::string origin;  // "the exact search"
};

// The whole screen for this state; sets the rows PgUp and PgDn move.
void drawScreen(CursesScreen& screen, State& state, const Context& context, const Heading& heading);

// A side's bar of `width` cells: '#' used, '.' free, '!' past the end.
std::string barCells(const BarFigures& bar, int width);

}  // namespace edit
