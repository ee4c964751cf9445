/*
 * Turns the albums of a list into units that a planner can place like single tracks, and turns the
 * finished plan of units back into a plan of tracks. albumUnits comes first, since its result maps
 * units to tracks for the other functions. orderCutPieces works while the sides still list unit
 * numbers, so it has to run before tracksOfUnits, which puts track numbers in their place and
 * counts the times again. Pins are joined to one per unit, and an album whose pins no side could
 * hold is first split into its tracks.
 */
#include "album/album_units.h"

#include <algorithm>
#include <cstdint>

namespace {

// A negative length counts as zero, so it cannot lighten a unit or a side.
int64_t music(int32_t seconds) { return std::max<int32_t>(seconds, 0); }

// Whether these pins can all stand on one side.
bool oneSideHolds(std::span<const TrackPin> pins) {
  // A pin with side 0 names no letter and clashes with neither side: A, 0, A can stand together, A
  // and B cannot.
  bool onA = false, onB = false;
  int openers = 0, closers = 0;
  for (const TrackPin& pin : pins) {
    onA = onA || pin.side == 'A';
    onB = onB || pin.side == 'B';
    openers += pin.first ? 1 : 0;
    closers += pin.last ? 1 : 0;
  }
  return !(onA && onB) && openers <= 1 && closers <= 1;
}

// The groups with each album whose pins no side holds split into its tracks.
std::vector<int> groupsKeepingPins(std::span<const int> albums, std::span<const TrackPin> pins, int count,
                                   std::vector<AlbumPiece>& byTrack) {
  std::vector<int> groups(albums.begin(), albums.end());
  // Starting above the highest group in use keeps every new number distinct from the given ones.
  int fresh = groups.empty() ? 0 : *std::max_element(groups.begin(), groups.end()) + 1;
  // A track past the groups given is an album of its own, as without pins.
  while (groups.size() < static_cast<size_t>(count)) groups.push_back(fresh++);
  // Groups beyond the tracks are dropped, so the slices of the pins below stay within the track
  // count.
  groups.resize(static_cast<size_t>(count));
  for (int first = 0; first < count;) {
    int end = first + 1;
    while (end < count && groups[static_cast<size_t>(end)] == groups[static_cast<size_t>(first)]) ++end;
    const auto of = pins.subspan(static_cast<size_t>(first), static_cast<size_t>(end - first));
    if (!oneSideHolds(of)) {
      byTrack.push_back({first, end - 1});
      // A number of its own for each track makes albumUnits see an album change at every one.
      // Groups 0, 0, 1 with the first two tracks pinned to A and B become 2, 3, 1.
      for (int t = first; t < end; ++t) groups[static_cast<size_t>(t)] = fresh++;
    }
    first = end;
  }
  return groups;
}

// Whether piece `i` of side x and piece `j` of side y may change places: each
// on the other's letter, and no side with two openers or two closers.
bool exchangeKeepsPins(const SeveralTapes& units, const AlbumUnits& album, int x, int i, int y, int j) {
  if (album.pins.empty()) return true;
  const auto pinOf = [&album](int unit) { return album.pins[static_cast<size_t>(unit)]; };
  const auto letterFits = [](const TrackPin& pin, int side) {
    // Even sides have the letter A: a unit pinned to A may go to side 0 or 2, not to 1 or 3.
    return pin.side == 0 || (pin.side == 'A') == (side % 2 == 0);
  };
  const auto rolesFit = [&](int side, int leaving, int coming) {
    const TrackPin in = pinOf(coming);
    for (const int unit : units.sides[static_cast<size_t>(side)].tracks) {
      // The unit that leaves does not count, so one opener may take the place of another.
      if (unit == leaving) continue;
      if ((in.first && pinOf(unit).first) || (in.last && pinOf(unit).last)) return false;
    }
    return true;
  };
  return letterFits(pinOf(i), y) && letterFits(pinOf(j), x) && rolesFit(x, i, j) && rolesFit(y, j, i);
}

}  // namespace

AlbumUnits albumUnits(std::span<const int32_t> seconds, std::span<const int> albums, const SideLimits& limits,
                      std::span<const TrackPin> pins) {
  AlbumUnits units;
  const int count = static_cast<int>(seconds.size());
  // A pin list shorter than the tracks is ignored as a whole, since the pins are indexed by track
  // below.
  if (pins.size() < seconds.size()) pins = {};
  std::vector<int> groups;
  if (!pins.empty()) {
    groups = groupsKeepingPins(albums, pins, count, units.byTrack);
    // The span now looks into the local vector, which therefore has to live as long as the loop
    // below.
    albums = groups;
  }
  const int64_t gap = limits.tape.gapSeconds;
  // What one piece may weigh: alone on a side, after the lead-in.
  const int64_t room = limits.upper - limits.tape.leadInSeconds;
  for (int first = 0; first < count;) {
    int end = first + 1;
    while (end < count && static_cast<size_t>(end) < albums.size() && albums[static_cast<size_t>(end)] ==
                                                                           albums[static_cast<size_t>(first)]) {
      ++end;
    }
    int64_t whole = 0;
    // The gap counts between tracks, not before the first: 200, 180 and 240 seconds with a gap of
    // 4 weigh 628.
    for (int t = first; t < end; ++t) whole += music(seconds[static_cast<size_t>(t)]) + (t > first ? gap : 0);
    std::vector<AlbumPiece> pieces;
    const auto add = [&](int from, int to, int64_t weight) {
      std::vector<int> tracks;
      for (int i = from; i <= to; ++i) tracks.push_back(i);
      // The weight is summed in 64 bits and capped here, so a huge album stays too long instead of
      // wrapping round.
      units.seconds.push_back(static_cast<int32_t>(std::min<int64_t>(weight, INT32_MAX)));
      if (!pins.empty()) {
        TrackPin joined;
        for (const int t : tracks) {
          const TrackPin& pin = pins[static_cast<size_t>(t)];
          // The letters within a unit agree, because groupsKeepingPins has split the albums that
          // name both sides.
          if (pin.side != 0) joined.side = pin.side;
          joined.first = joined.first || pin.first;
          joined.last = joined.last || pin.last;
        }
        units.pins.push_back(joined);
      }
      units.tracks.push_back(std::move(tracks));
      pieces.push_back({from, to});
    };
    if (whole <= room) {
      add(first, end - 1, whole);
    } else {
      // The fewest pieces in its own order: each takes tracks while a side holds it.
      for (int t = first; t < end;) {
        // The first track is taken without a test, so a track longer than the room still becomes a
        // piece and the loop moves on.
        int64_t weight = music(seconds[static_cast<size_t>(t)]);
        int last = t;
        // With room for 1000 and a gap of 4, tracks of 400, 500 and 300 give a piece of 904 and
        // one of 300, as 1208 would not fit.
        while (last + 1 < end && weight + gap + music(seconds[static_cast<size_t>(last + 1)]) <= room) {
          ++last;
          weight += gap + music(seconds[static_cast<size_t>(last)]);
        }
        add(t, last, weight);
        t = last + 1;
      }
    }
    // An album that ends as a single piece has no order to keep and is not listed, even when that
    // piece is one overlong track.
    if (pieces.size() > 1) units.cut.push_back(std::move(pieces));
    first = end;
  }
  return units;
}

std::vector<size_t> orderCutPieces(SeveralTapes& units, const AlbumUnits& album, const SideLimits& limits) {
  // Which unit each cut piece is: the units are in track order.
  std::vector<int> unitOfFirst(album.tracks.empty() ? 0 : static_cast<size_t>(album.tracks.back().back()) + 1, -1);
  for (size_t u = 0; u < album.tracks.size(); ++u) unitOfFirst[static_cast<size_t>(album.tracks[u].front())] = static_cast<int>(u);
  // The side is searched for at each call because the exchanges below move units; -1 means that
  // the unit stands on no side.
  const auto sideOf = [&units](int unit) {
    for (size_t s = 0; s < units.sides.size(); ++s) {
      const std::vector<int>& on = units.sides[s].tracks;
      if (std::find(on.begin(), on.end(), unit) != on.end()) return static_cast<int>(s);
    }
    return -1;
  };
  std::vector<size_t> outOfOrder;
  for (size_t c = 0; c < album.cut.size(); ++c) {
    std::vector<int> pieces;
    for (const AlbumPiece& piece : album.cut[c]) pieces.push_back(unitOfFirst[static_cast<size_t>(piece.first)]);
    bool ordered = true;
    // A few passes of exchanges, as a bubble sort of the pieces over their sides.
    for (size_t pass = 0; pass < pieces.size(); ++pass) {
      for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        const int x = sideOf(pieces[i]), y = sideOf(pieces[i + 1]);
        // Pieces on the same side need no exchange, since the side's list is sorted; a piece on no
        // side is passed over.
        if (x < 0 || y < 0 || x <= y) continue;
        SetSide& a = units.sides[static_cast<size_t>(x)];
        SetSide& b = units.sides[static_cast<size_t>(y)];
        const int64_t wi = album.seconds[static_cast<size_t>(pieces[i])];
        const int64_t wj = album.seconds[static_cast<size_t>(pieces[i + 1])];
        // Both sides keep their number of units, so only the difference in weight moves. With an
        // upper end of 2750, a side at 2700 cannot give 900 for 1000, as it would reach 2800.
        if (a.tape - wi + wj > limits.upper || b.tape - wj + wi > limits.upper) continue;
        // The pins are checked against the side lists as they stand before the exchange, so this
        // has to come before the replacements.
        if (!exchangeKeepsPins(units, album, x, pieces[i], y, pieces[i + 1])) continue;
        std::replace(a.tracks.begin(), a.tracks.end(), pieces[i], pieces[i + 1]);
        std::replace(b.tracks.begin(), b.tracks.end(), pieces[i + 1], pieces[i]);
        std::sort(a.tracks.begin(), a.tracks.end());
        std::sort(b.tracks.begin(), b.tracks.end());
        // The music is counted again from the tracks once the units are spread back.
        a.tape += wj - wi;
        b.tape += wi - wj;
      }
    }
    // A refused exchange can leave pieces out of order, so the final places are checked again,
    // neighbour by neighbour.
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
      const int x = sideOf(pieces[i]), y = sideOf(pieces[i + 1]);
      if (x >= 0 && y >= 0 && x > y) ordered = false;
    }
    if (!ordered) outOfOrder.push_back(c);
  }
  return outOfOrder;
}

SeveralTapes tracksOfUnits(const SeveralTapes& units, const AlbumUnits& album, std::span<const int32_t> seconds,
                           const SideLimits& limits) {
  SeveralTapes set = units;
  const auto expand = [&album](const std::vector<int>& list) {
    std::vector<int> tracks;
    for (const int u : list) {
      if (u < 0 || static_cast<size_t>(u) >= album.tracks.size()) continue;
      const std::vector<int>& of = album.tracks[static_cast<size_t>(u)];
      tracks.insert(tracks.end(), of.begin(), of.end());
    }
    std::sort(tracks.begin(), tracks.end());
    return tracks;
  };
  for (SetSide& side : set.sides) {
    side.tracks = expand(side.tracks);
    side.music = 0;
    for (const int t : side.tracks) side.music += music(seconds[static_cast<size_t>(t)]);
    // The units' weights included their inner gaps. The music is now that of the tracks alone, and
    // the track count is passed on for the tape time.
    side.tape = limits.tapeTime(side.music, static_cast<int>(side.tracks.size()));
  }
  set.unrecorded = expand(units.unrecorded);
  set.tooLong = expand(units.tooLong);
  return set;
}

int tracksInUnits(const AlbumUnits& album, int count) {
  int tracks = 0;
  // A count beyond the units gives all tracks, and zero or less gives 0. Units of 3, 1 and 4
  // tracks with a count of 2 give 4.
  for (int u = 0; u < count && static_cast<size_t>(u) < album.tracks.size(); ++u) {
    tracks += static_cast<int>(album.tracks[static_cast<size_t>(u)].size());
  }
  return tracks;
}
