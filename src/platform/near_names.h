// near_names.h - the known name a mistyped one was most likely meant to be,
// for a "did you mean". It counts edits between spellings (a letter added,
// dropped, changed, or two neighbours swapped) and knows nothing of what the
// names mean.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The name of `known` nearest to `typed`: one edit away (two for names of
// five letters or more), else the only one that `typed`, three letters or
// more, begins. Empty when none is near, or two are equally near.
std::string nearestName(std::string_view typed, const std::vector<std::string_view>& known);
