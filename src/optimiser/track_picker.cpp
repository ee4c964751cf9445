#include "optimiser/track_picker.h"

int16_t pickRandomSlots(SearchContext& context, int16_t count, int16_t n, PickFlags& flags, int16_t forced) {
  if (n <= 0) return 0;
  int16_t marked = 0;
  if (context.options.forceStart) {
    // The forced marks may reach past count on side B; the caller ignores those.
    const int16_t limit = forced < maxTracks ? forced : maxTracks;
    for (int16_t i = 0; i < limit; ++i) flags[at(i)] = 1;
    marked = forced;
  }
  if (marked >= count) return 0;
  // At least one pick, even when the forced marks already number n or more.
  do {
    int16_t r = static_cast<int16_t>(context.random.draw() % count);
    if (flags[at(r)] != 0) {
      r = static_cast<int16_t>(r + 1 == count ? 0 : r + 1);  // probe the next entry, wrapping
      if (flags[at(r)] != 0) {
        r = -1;
        for (int16_t k = 0; k < count; ++k) {
          if (flags[at(k)] == 0) {
            r = k;
            break;
          }
        }
        if (r < 0) return -1;
      }
    }
    flags[at(r)] = 1;
    marked = static_cast<int16_t>(marked + 1);
  } while (marked < n);
  return 0;
}
