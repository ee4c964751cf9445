#include "album/packed_tapes.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

#include "album/ordered_tapes.h"
#include "tracklist/bisection.h"

namespace {

// A track as the packing sees it: its weight is its music and one gap, so a
// side of c tracks takes (lead-in - gap) + the sum of its weights.
struct Item {
  int track;
  int64_t music;
  int64_t weight;
  int letter = -1;    // pinned to the sides of one letter: 0 A (even sides), 1 B (odd); -1 either
  unsigned roles = 0;  // opener 1, closer 2: one of each a side
};

struct Bin {
  int64_t weight = 0;
  int64_t music = 0;
  int count = 0;
  unsigned roles = 0;
};

unsigned rolesOf(const TrackPin& pin) { return (pin.first ? 1u : 0u) | (pin.last ? 2u : 0u); }

enum class Search { Found, None, Unknown };

size_t at(int i) { return static_cast<size_t>(i); }

class Packing {
 public:
  Packing(std::vector<Item> items, const SideLimits& limits, int bins)
      : items_(std::move(items)), limits_(limits), offset_(limits.tape.sideOffset()),
        bins_(at(bins)), place_(items_.size(), -1) {}

  // Whether an item may stand on side `bin` as the pins say (its weight aside).
  bool allowed(const Item& item, size_t bin) const {
    return (item.letter < 0 || static_cast<size_t>(item.letter) == bin % 2) && (bins_[bin].roles & item.roles) == 0;
  }

  int64_t tapeOf(const Bin& bin) const { return bin.count == 0 ? 0 : offset_ + bin.weight; }

  struct Spread {
    int64_t shortest, longest;
  };
  Spread spread() const {
    Spread s{tapeOf(bins_[0]), tapeOf(bins_[0])};
    for (const Bin& bin : bins_) {
      s.shortest = std::min(s.shortest, tapeOf(bin));
      s.longest = std::max(s.longest, tapeOf(bin));
    }
    return s;
  }
  static bool better(Spread x, Spread y) {
    return x.shortest > y.shortest || (x.shortest == y.shortest && x.longest < y.longest);
  }

  const std::vector<int>& placement() const { return place_; }
  void setPlacement(const std::vector<int>& place) {
    place_ = place;
    std::fill(bins_.begin(), bins_.end(), Bin{});
    for (size_t i = 0; i < items_.size(); ++i) {
      if (place_[i] >= 0) add(i, place_[i]);
    }
  }

  // Every item on a side, each side's tape time in [lo, hi]; `steps` counts
  // down the placements tried. Found leaves the placement in place.
  Search search(int64_t lo, int64_t hi, int64_t& steps) {
    std::fill(bins_.begin(), bins_.end(), Bin{});
    std::fill(place_.begin(), place_.end(), -1);
    lo_ = lo;
    hiWeight_ = hi - offset_;
    loWeight_ = lo - offset_;
    rest_.assign(items_.size() + 1, 0);
    for (size_t i = items_.size(); i-- > 0;) rest_[i] = rest_[i + 1] + items_[i].weight;
    steps_ = &steps;
    return descend(0);
  }

  // Exchanges between two sides that bring their tape times closer, while
  // they last or the work runs out: a cheap polish of a spread.
  void exchange(int64_t& steps) {
    std::vector<std::vector<size_t>> members(bins_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
      if (place_[i] >= 0) members[at(place_[i])].push_back(i);
    }
    for (bool moved = true; moved && steps > 0;) {
      moved = false;
      for (size_t a = 0; a < bins_.size() && steps > 0; ++a) {
        for (size_t b = 0; b < bins_.size() && steps > 0; ++b) {
          --steps;
          if (tapeOf(bins_[a]) > tapeOf(bins_[b]) && improvePair(a, b, members, steps)) moved = true;
        }
      }
    }
  }

  // Longest first, each to the side with the least tape time it fits (the
  // first such side on a tie); the pinned ones before the rest, so that too
  // few tapes leave out a free track first. False when an item fits no side;
  // it is then left off (place -1).
  bool spreadLongestFirst() {
    std::fill(bins_.begin(), bins_.end(), Bin{});
    std::fill(place_.begin(), place_.end(), -1);
    bool all = true;
    std::vector<size_t> order(items_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_partition(order.begin(), order.end(),
                          [this](size_t i) { return items_[i].letter >= 0 || items_[i].roles != 0; });
    for (const size_t i : order) {
      int chosen = -1;
      for (size_t b = 0; b < bins_.size(); ++b) {
        if (!fitsWith(bins_[b], items_[i]) || !allowed(items_[i], b)) continue;
        if (chosen < 0 || tapeOf(bins_[b]) < tapeOf(bins_[at(chosen)])) chosen = static_cast<int>(b);
      }
      if (chosen < 0) all = false;
      else add(i, chosen);
    }
    return all;
  }

  const std::vector<Item>& items() const { return items_; }
  const std::vector<Bin>& bins() const { return bins_; }

 private:
  bool fitsWith(const Bin& bin, const Item& item) const {
    return offset_ + bin.weight + item.weight <= limits_.upper;
  }
  void add(size_t item, int bin) {
    Bin& b = bins_[at(bin)];
    b.weight += items_[item].weight;
    b.music += items_[item].music;
    ++b.count;
    b.roles |= items_[item].roles;
    place_[item] = bin;
  }
  void remove(size_t item) {
    Bin& b = bins_[at(place_[item])];
    b.weight -= items_[item].weight;
    b.music -= items_[item].music;
    --b.count;
    b.roles &= ~items_[item].roles;  // a side holds one of each role
    place_[item] = -1;
  }

  Search descend(size_t next) {
    if (next == items_.size()) {
      for (const Bin& bin : bins_) {
        if (tapeOf(bin) < lo_) return Search::None;
      }
      return Search::Found;
    }
    // What the sides still lack of the lower end, and still have room for.
    int64_t lacking = 0, room = 0;
    size_t empty = 0;
    for (const Bin& bin : bins_) {
      if (lo_ > 0) {
        lacking += std::max<int64_t>(0, loWeight_ - bin.weight);
        if (bin.count == 0) ++empty;
      }
      room += std::max<int64_t>(0, hiWeight_ - bin.weight);
    }
    if (lacking > rest_[next] || room < rest_[next] || empty > items_.size() - next) return Search::None;

    // Sides of equal weight and fill are alike: one of them is tried.
    std::vector<size_t> order(bins_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    const bool raising = lo_ > 0;
    std::stable_sort(order.begin(), order.end(), [this, raising](size_t x, size_t y) {
      return raising ? bins_[x].weight < bins_[y].weight : bins_[x].weight > bins_[y].weight;
    });
    const Item& item = items_[next];
    bool unknown = false;
    for (size_t k = 0; k < order.size(); ++k) {
      const size_t b = order[k];
      if (bins_[b].weight + item.weight > hiWeight_ || !allowed(item, b)) continue;
      // Sorted by weight, sides alike stand together; sides of two letters
      // differ when the pins name letters, sides with an opener or closer from those without.
      bool alike = false;
      for (size_t j = k; j-- > 0 && !alike && bins_[order[j]].weight == bins_[b].weight;) {
        const size_t other = order[j];
        alike = (bins_[other].count == 0) == (bins_[b].count == 0) && bins_[other].roles == bins_[b].roles &&
                (!lettered_ || other % 2 == b % 2);
      }
      if (alike) continue;
      if (--*steps_ < 0) return Search::Unknown;
      add(next, static_cast<int>(b));
      const Search below = descend(next + 1);
      if (below == Search::Found) return below;
      remove(next);
      if (below == Search::Unknown) unknown = true;
      if (unknown) return Search::Unknown;
    }
    return Search::None;
  }

  // The best move of one item from a to b, or swap of one from each, by the
  // sum of the squares of the two sides' tape times.
  bool improvePair(size_t a, size_t b, std::vector<std::vector<size_t>>& members, int64_t& steps) {
    const int64_t ta = tapeOf(bins_[a]), tb = tapeOf(bins_[b]);
    const int64_t before = ta * ta + tb * tb;
    int64_t best = before;
    const size_t none = items_.size();
    size_t moveFrom = none, moveTo = none;  // moveTo == none: a move, not a swap
    const auto tapeWith = [this](const Bin& bin, int64_t dWeight, int dCount) {
      return bin.count + dCount == 0 ? 0 : offset_ + bin.weight + dWeight;
    };
    std::vector<size_t>& onA = members[a];
    std::vector<size_t>& onB = members[b];
    steps -= static_cast<int64_t>(onA.size() * (onB.size() + 1));
    // A swap keeps the pins when each item may stand where the other stood.
    const auto swapAllowed = [&](const Item& ix, const Item& iy) {
      const auto letterFits = [](const Item& item, size_t bin) {
        return item.letter < 0 || static_cast<size_t>(item.letter) == bin % 2;
      };
      return letterFits(ix, b) && letterFits(iy, a) && ((bins_[a].roles & ~ix.roles) & iy.roles) == 0 &&
             ((bins_[b].roles & ~iy.roles) & ix.roles) == 0;
    };
    for (const size_t x : onA) {
      const Item& ix = items_[x];
      const int64_t na = tapeWith(bins_[a], -ix.weight, -1), nb = tapeWith(bins_[b], ix.weight, 1);
      if (nb <= limits_.upper && allowed(ix, b) && na * na + nb * nb < best) {
        best = na * na + nb * nb;
        moveFrom = x;
        moveTo = none;
      }
      for (const size_t y : onB) {
        const Item& iy = items_[y];
        const int64_t sa = tapeWith(bins_[a], iy.weight - ix.weight, 0), sb = tapeWith(bins_[b], ix.weight - iy.weight, 0);
        if (sa <= limits_.upper && sb <= limits_.upper && sa * sa + sb * sb < best && swapAllowed(ix, iy)) {
          best = sa * sa + sb * sb;
          moveFrom = x;
          moveTo = y;
        }
      }
    }
    if (best >= before) return false;
    const auto take = [](std::vector<size_t>& list, size_t item) { list.erase(std::find(list.begin(), list.end(), item)); };
    remove(moveFrom);
    take(onA, moveFrom);
    if (moveTo != none) {
      remove(moveTo);
      take(onB, moveTo);
      add(moveTo, static_cast<int>(a));
      onA.push_back(moveTo);
    }
    add(moveFrom, static_cast<int>(b));
    onB.push_back(moveFrom);
    return true;
  }

  std::vector<Item> items_;
  bool lettered_ = std::any_of(items_.begin(), items_.end(), [](const Item& item) { return item.letter >= 0; });
  SideLimits limits_;
  int64_t offset_;
  std::vector<Bin> bins_;
  std::vector<int> place_;
  int64_t lo_ = 0, hiWeight_ = 0, loWeight_ = 0;
  std::vector<int64_t> rest_;
  int64_t* steps_ = nullptr;
};

int64_t ceilDiv(int64_t a, int64_t b) { return a <= 0 ? 0 : (a + b - 1) / b; }

// The fewest sides any plan needs: the weights over a side's room, and the
// tracks too long for two to share a side.
int64_t fewestSidesBound(const std::vector<Item>& items, const SideLimits& limits) {
  const int64_t offset = limits.tape.sideOffset();
  const int64_t room = limits.upper - offset;
  if (items.empty() || room <= 0) return items.empty() ? 0 : static_cast<int64_t>(items.size());
  int64_t total = 0, loners = 0, lettered[2] = {0, 0};
  for (const Item& item : items) {
    total += item.weight;
    if (2 * item.weight > room) ++loners;
    if (item.letter >= 0) lettered[item.letter] += item.weight;
  }
  // The tracks pinned to B need that many B sides, so as many tapes; those
  // pinned to A as many A sides, the last tape's B side perhaps empty.
  return std::max({ceilDiv(total, room), loners, 2 * ceilDiv(lettered[0], room) - 1, 2 * ceilDiv(lettered[1], room)});
}

// The plan's sides in a reading order: by their first track, empty sides last.
SeveralTapes tapeSetOf(const Packing& packing, const SideLimits& limits, bool lettered) {
  const std::vector<Item>& items = packing.items();
  std::vector<SetSide> sides(packing.bins().size());
  SeveralTapes set;
  for (size_t i = 0; i < items.size(); ++i) {
    const int bin = packing.placement()[i];
    if (bin < 0) set.unrecorded.push_back(items[i].track);
    else sides[at(bin)].tracks.push_back(items[i].track);
  }
  for (size_t b = 0; b < sides.size(); ++b) {
    std::sort(sides[b].tracks.begin(), sides[b].tracks.end());
    sides[b].music = packing.bins()[b].music;
    sides[b].tape = limits.tapeTime(sides[b].music, static_cast<int>(sides[b].tracks.size()));
  }
  const auto readingOrder = [](const SetSide& x, const SetSide& y) {
    if (x.tracks.empty() || y.tracks.empty()) return !x.tracks.empty() && y.tracks.empty();
    return x.tracks.front() < y.tracks.front();
  };
  if (!lettered) {
    std::stable_sort(sides.begin(), sides.end(), readingOrder);
  } else {
    // Pinned to a letter: the A sides in reading order, the B sides likewise, paired.
    std::vector<SetSide> of[2];
    for (size_t b = 0; b < sides.size(); ++b) of[b % 2].push_back(std::move(sides[b]));
    for (std::vector<SetSide>& letter : of) std::stable_sort(letter.begin(), letter.end(), readingOrder);
    for (size_t b = 0; b < sides.size(); ++b) sides[b] = std::move(of[b % 2][b / 2]);
  }
  set.sides = std::move(sides);
  return set;
}

// The placement of an album-order plan among `items`.
std::vector<int> placementOf(const SeveralTapes& ordered, const std::vector<Item>& items) {
  std::vector<int> sideOfTrack;
  for (size_t s = 0; s < ordered.sides.size(); ++s) {
    for (const int track : ordered.sides[s].tracks) {
      if (sideOfTrack.size() <= at(track)) sideOfTrack.resize(at(track) + 1, -1);
      sideOfTrack[at(track)] = static_cast<int>(s);
    }
  }
  std::vector<int> place(items.size(), -1);
  for (size_t i = 0; i < items.size(); ++i) {
    if (at(items[i].track) < sideOfTrack.size()) place[i] = sideOfTrack[at(items[i].track)];
  }
  return place;
}

int64_t musicPlaced(const Packing& packing) {
  int64_t music = 0;
  for (const Bin& bin : packing.bins()) music += bin.music;
  return music;
}

}  // namespace

SeveralTapes planTapesPacked(std::span<const int32_t> seconds, const SideLimits& limits, TapeCountAsked request,
                        PackingWork work) {
  const SeveralTapes ordered = planTapesInOrder(seconds, limits, request);
  std::vector<Item> items;
  std::vector<int> tooLong = ordered.tooLong;
  for (size_t i = 0; i < seconds.size(); ++i) {
    const int track = static_cast<int>(i);
    if (std::binary_search(tooLong.begin(), tooLong.end(), track)) continue;
    const int64_t music = std::max<int64_t>(seconds[i], 0);
    const TrackPin pin = i < request.pins.size() ? request.pins[i] : TrackPin{};
    const int letter = pin.side == 'A' ? 0 : pin.side == 'B' ? 1 : -1;
    items.push_back({track, music, limits.tape.step(music), letter, rolesOf(pin)});
  }
  const bool lettered = std::any_of(items.begin(), items.end(), [](const Item& item) { return item.letter >= 0; });
  // Heaviest first, the earlier track first among equals: the search's order.
  std::stable_sort(items.begin(), items.end(), [](const Item& x, const Item& y) { return x.weight > y.weight; });

  int64_t steps = work.steps;
  const int boundTapes = static_cast<int>(std::max<int64_t>(1, (fewestSidesBound(items, limits) + 1) / 2));
  int tapes = request.tapes > 0 ? request.tapes : ordered.tapeCount();
  bool proven = request.tapes > 0 || tapes <= boundTapes;
  bool exhaustive = true;
  std::vector<int> start;  // a placement on `tapes` tapes, when one is known
  if (request.tapes == 0) {
    // Counts below album order's, from the bound up: the first that holds all.
    proven = true;
    for (int t = boundTapes; t < ordered.tapeCount(); ++t) {
      Packing trial(items, limits, 2 * t);
      if (trial.spreadLongestFirst()) {
        tapes = t;
        start = trial.placement();
        break;
      }
      const Search found = trial.search(0, limits.upper, steps);
      if (found == Search::Found) {
        tapes = t;
        start = trial.placement();
        break;
      }
      if (found == Search::Unknown) proven = false;
    }
  }

  Packing packing(items, limits, 2 * tapes);
  // The candidates for a start: album order's plan where it has this many
  // tapes, the longest-first spread, the exact search's placement.
  std::vector<std::vector<int>> starts;
  if (ordered.tapeCount() == tapes) starts.push_back(placementOf(ordered, items));
  packing.spreadLongestFirst();  // with some tracks left off when exactly N tapes are too few
  starts.push_back(packing.placement());
  if (!start.empty()) starts.push_back(start);
  std::vector<int> best;
  Packing::Spread bestSpread{};
  int64_t bestMusic = -1;
  for (const std::vector<int>& place : starts) {
    packing.setPlacement(place);
    packing.exchange(steps);
    const int64_t music = musicPlaced(packing);
    const Packing::Spread spread = packing.spread();
    if (music > bestMusic || (music == bestMusic && Packing::better(spread, bestSpread))) {
      best = packing.placement();
      bestSpread = spread;
      bestMusic = music;
    }
  }
  packing.setPlacement(best);

  const bool allPlaced = std::find(best.begin(), best.end(), -1) == best.end();
  if (!allPlaced) {
    exhaustive = false;  // which tracks to leave off is chosen, not searched
  } else if (steps > 0) {
    // The exact search: raise the shortest side, then lower the longest.
    const int64_t offset = limits.tape.sideOffset();
    const size_t sides = static_cast<size_t>(2 * tapes);
    int64_t totalWeight = 0, heaviest = 0;
    for (const Item& item : items) {
      totalWeight += item.weight;
      heaviest = std::max(heaviest, item.weight);
    }
    const bool allSidesUsed = items.size() >= sides;
    // A packing found within the bounds keeps its placement and answers the
    // spread it reached, which may beat the bound asked about.
    const auto packed = [&](int64_t lo, int64_t hi, bool shortestSide) -> std::optional<int64_t> {
      const Search found = packing.search(lo, hi, steps);
      if (found != Search::Found) {
        if (found == Search::Unknown) exhaustive = false;
        return std::nullopt;
      }
      best = packing.placement();
      bestSpread = packing.spread();
      return shortestSide ? bestSpread.shortest : bestSpread.longest;
    };
    const int64_t top = allSidesUsed ? std::min(limits.upper, offset + totalWeight / static_cast<int64_t>(sides)) : 0;
    largestReached(bestSpread.shortest, top, [&](int64_t lo) { return packed(lo, limits.upper, true); });
    const int64_t shortest = bestSpread.shortest;
    const int64_t used = std::max<int64_t>(1, std::min<int64_t>(static_cast<int64_t>(items.size()),
                                                                 static_cast<int64_t>(sides)));
    const int64_t bottom =
        items.empty() ? 0 : std::max({shortest, offset + heaviest, offset + ceilDiv(totalWeight, used)});
    smallestReached(bottom, bestSpread.longest, [&](int64_t hi) { return packed(shortest, hi, false); });
    packing.setPlacement(best);
  } else {
    exhaustive = false;
  }

  SeveralTapes set = tapeSetOf(packing, limits, lettered);
  set.tooLong = tooLong;
  set.unrecorded.insert(set.unrecorded.end(), tooLong.begin(), tooLong.end());
  std::sort(set.unrecorded.begin(), set.unrecorded.end());
  set.lowerBound = boundTapes;
  set.provenFewest = request.tapes > 0 || proven;
  set.exhaustive = exhaustive;
  return set;
}
