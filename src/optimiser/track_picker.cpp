#include "optimiser/track_picker.h"

namespace {

// draw % count without a division per draw: the searches pick millions of
// times. For draws below 2^15 and counts up to 30 the quotient
// (draw * ceil(2^32 / count)) >> 32 is exact.
struct SmallModulo {
  explicit SmallModulo(int16_t divisor)
      : count(static_cast<uint32_t>(divisor)), inverse((uint64_t{1} << 32) / count + 1) {}
  int16_t of(int16_t draw) const {
    const auto value = static_cast<uint32_t>(draw);
    const auto quotient = static_cast<uint32_t>((value * inverse) >> 32);
    return static_cast<int16_t>(value - quotient * count);
  }
  uint32_t count;
  uint64_t inverse;
};

}  // namespace

bool pickRandomSlots(SearchContext& context, int16_t count, int16_t n, PickFlags& flags, int16_t forced) {
  if (n <= 0) return true;
  int16_t marked = 0;
  if (context.options.forceStart) {
    // The forced marks may reach past count on side B; the caller ignores those.
    const int16_t limit = forced < maxTracks ? forced : maxTracks;
    for (int16_t i = 0; i < limit; ++i) flags.mark(i);
    marked = forced;
  }
  if (marked >= count) return true;

  const SmallModulo modulo(count);
  // At least one pick, even when the forced marks already number n or more.
  do {
    int16_t r = modulo.of(context.random.draw());
    if (flags.marked(r)) {
      r = static_cast<int16_t>(r + 1 == count ? 0 : r + 1);  // probe the next entry, wrapping
      if (flags.marked(r)) {
        r = flags.firstFree(count);  // else the first free entry from the start
        if (r < 0) return false;
      }
    }
    flags.mark(r);
    marked = static_cast<int16_t>(marked + 1);
  } while (marked < n);
  return true;
}
