/*
 * Suggests the known name a mistyped one was probably meant to be. It first looks for a single
 * closest name by edit distance, then for a single name that begins with what was typed; doubt
 * gives an empty string.
 */
#include "platform/near_names.h"

#include <algorithm>
#include <cstddef>

namespace {

// Edits from `a` to `b`, a swap of neighbours counting as one.
size_t editDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the number of edits from the first i characters of a to the first j of b.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        // Makes "ab" to "ba" one edit instead of two.
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string nearestName(std::string_view typed, const std::vector<std::string_view>& known) {
  // Typed names come from the command line: a long one is near nothing.
  if (typed.empty() || typed.size() > 64) return "";
  const size_t allowed = typed.size() >= 5 ? 2 : 1;
  // Starts one past the limit, so a name beyond it never becomes nearest.
  size_t best = allowed + 1;
  std::string_view nearest;
  bool tie = false;
  for (const std::string_view name : known) {
    const size_t distance = editDistance(typed, name);
    if (distance < best) {
      best = distance;
      nearest = name;
      tie = false;
    } else if (distance == best) {
      tie = true;
    }
  }
  if (best <= allowed && !tie) return std::string(nearest);
  if (typed.size() < 3) return "";
  std::string_view only;
  for (const std::string_view name : known) {
    if (name.substr(0, typed.size()) != typed) continue;
    // A second name with this prefix makes the choice ambiguous.
    if (!only.empty()) return "";
    only = name;
  }
  return std::string(only);
}
