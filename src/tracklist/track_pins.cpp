/*
 * Turns pins on tracks from text into per-track settings, then finds where they contradict one
 * another or where pinned tracks alone are too long for a side. Directive lines and option values
 * both become TrackPin values, which mergePins lays over one another by track position and checks
 * as a whole. The length check settles free openers and closers through pinChoices, which counts
 * on the limits mergePins enforces, so merging comes first. These checks answer with a text: empty
 * for no objection, otherwise the reason.
 */
#include "tracklist/track_pins.h"

#include <charconv>

#include "platform/message_catalogue.h"
#include "tracklist/time_text.h"

namespace pin_lines {

// Sets only the field the directive names, so lines above one track add up: ";@side A" then
// ";@first" gives both. On false `pin` is unchanged.
bool readDirective(std::string_view key, std::string_view value, bool hasValue, TrackPin& pin) {
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  if (key == "side" && hasValue && (value == "A" || value == "a" || value == "B" || value == "b")) {
    pin.side = (value == "A" || value == "a") ? 'A' : 'B';
    return true;
  }
  // "side C" and "first now" fail here; "first" followed by blanks passes, since they were
  // trimmed. "side" without a value gets past this and fails at the last else.
  if (!value.empty()) return false;
  if (key == "first") pin.first = true;
  else if (key == "last") pin.last = true;
  else if (key == "skip") pin.skip = true;
  else return false;
  return true;
}

std::vector<std::string> linesFor(const TrackPin& pin) {
  std::vector<std::string> lines;
  if (pin.side != 0) lines.push_back(std::string(";@side ") + pin.side);
  if (pin.first) lines.emplace_back(";@first");
  if (pin.last) lines.emplace_back(";@last");
  if (pin.skip) lines.emplace_back(";@skip");
  return lines;
}

}  // namespace pin_lines

namespace {

// Accepts 1 to 9999, digits only to the very end: "0007" is 7, while "12x", "0", "-5" and " 5" are
// refused. The length limit also keeps the value far from overflow.
bool readNumber(std::string_view text, int& number) {
  if (text.empty() || text.size() > 4) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size() && number >= 1;
}

}  // namespace

// Items are appended as they are read, so on false `requests` may already hold the ones before the
// bad item.
bool readPinValue(std::string_view option, std::string_view value, std::vector<PinRequest>& requests) {
  if (value.empty()) return false;
  for (;;) {
    const size_t comma = value.find(',');
    const std::string_view item = value.substr(0, comma);
    PinRequest request;
    std::string_view numberText = item;
    if (option == "pin") {
      const size_t colon = item.find(':');
      // Exactly one character must follow the first colon: "7:A" has its colon at 1 and size 3, so
      // it passes; "7:" and "7:AB" do not.
      if (colon == std::string_view::npos || colon + 2 != item.size()) return false;
      const char side = item[colon + 1];
      if (side != 'A' && side != 'a' && side != 'B' && side != 'b') return false;
      request.pin.side = (side == 'A' || side == 'a') ? 'A' : 'B';
      numberText = item.substr(0, colon);
    } else if (option == "first") {
      request.pin.first = true;
    } else if (option == "last") {
      request.pin.last = true;
    } else if (option == "skip") {
      request.pin.skip = true;
    } else {
      return false;
    }
    if (!readNumber(numberText, request.number)) return false;
    // Only this item is kept, so a message about "7:A,3:B" can name "--pin=3:B" alone.
    request.typed = "--" + std::string(option) + "=" + std::string(item);
    requests.push_back(std::move(request));
    if (comma == std::string_view::npos) return true;
    // After a trailing comma the rest is empty, and the next round refuses it as an item without a
    // number.
    value.remove_prefix(comma + 1);
  }
}

namespace {

// "3", "3 and 5", "3, 5 and 7": the numbers of a note about several tracks,
// its "and" in the note's language.
std::string trackNumbersText(const std::vector<int>& numbers) {
  std::string text;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i == 0) text = std::to_string(numbers[i]);
    else if (i + 1 < numbers.size()) text += ", " + std::to_string(numbers[i]);
    else text = notePiece("%s and %d", text.c_str(), numbers[i]);
  }
  return text;
}

}  // namespace

std::string trackNamesText(const std::vector<int>& numbers) {
  std::string text = numbers.size() == 1 ? "track " : "tracks ";
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += i + 1 == numbers.size() ? " and " : ", ";
    text += std::to_string(numbers[i]);
  }
  return text;
}

std::string mergePins(const std::vector<TrackPin>& listed, const std::vector<PinRequest>& requests, int trackCount,
                      std::vector<TrackPin>& pins) {
  // One entry per track, whatever the length of `listed`: missing pins stay empty and surplus ones
  // are dropped. After a refusal `pins` holds a partly merged state.
  pins.assign(static_cast<size_t>(trackCount), TrackPin{});
  for (size_t i = 0; i < listed.size() && i < pins.size(); ++i) pins[i] = listed[i];
  for (const PinRequest& request : requests) {
    if (request.number > trackCount) {
      return notePiece("%s names track %d, and the list holds %d", request.typed.c_str(), request.number, trackCount);
    }
    // Numbers count from 1, and readNumber lets nothing lower through, so the index cannot fall
    // below 0.
    TrackPin& pin = pins[static_cast<size_t>(request.number - 1)];
    // Compares with the list's pin and with earlier requests alike, so "7:A,7:B" is refused while
    // naming the same side twice is harmless.
    if (request.pin.side != 0 && pin.side != 0 && pin.side != request.pin.side) {
      return notePiece("track %d is pinned to side A and to side B", request.number);
    }
    if (request.pin.side != 0) pin.side = request.pin.side;
    pin.first = pin.first || request.pin.first;
    pin.last = pin.last || request.pin.last;
    pin.skip = pin.skip || request.pin.skip;
  }
  // Collected only after all requests are merged, so a contradiction between the list and the
  // command line shows too.
  std::vector<int> firsts[3], lasts[3];  // on side A, on side B, on either
  for (int t = 0; t < trackCount; ++t) {
    const TrackPin& pin = pins[static_cast<size_t>(t)];
    const int number = t + 1;
    if (pin.skip && (pin.side != 0 || pin.first || pin.last)) {
      return notePiece("track %d is pinned and also skipped", number);
    }
    if (pin.first && pin.last) return notePiece("track %d is pinned both first and last", number);
    const int where = pin.side == 'A' ? 0 : pin.side == 'B' ? 1 : 2;
    if (pin.first) firsts[where].push_back(number);
    if (pin.last) lasts[where].push_back(number);
  }
  const auto check = [](std::vector<int>* ends, bool first) -> std::string {
    for (int s = 0; s < 2; ++s) {
      if (ends[s].size() > 1) {
        const std::string numbers = trackNumbersText(ends[s]);
        const char side = s == 0 ? 'A' : 'B';
        return first ? notePiece("tracks %s are all pinned first on side %c", numbers.c_str(), side)
                     : notePiece("tracks %s are all pinned last on side %c", numbers.c_str(), side);
      }
    }
    std::vector<int> all = ends[0];
    all.insert(all.end(), ends[1].begin(), ends[1].end());
    all.insert(all.end(), ends[2].begin(), ends[2].end());
    // Two in all can always be split over the sides, since neither side has more than one by now.
    // One on A and two free make three, which cannot.
    if (all.size() <= 2) return "";
    const std::string numbers = trackNumbersText(all);
    return first ? notePiece("tracks %s are all pinned first, and a tape has two sides", numbers.c_str())
                 : notePiece("tracks %s are all pinned last, and a tape has two sides", numbers.c_str());
  };
  if (std::string problem = check(firsts, true); !problem.empty()) return problem;
  return check(lasts, false);
}

// Openers and closers are settled in turn, each on every choice so far: two free openers and two
// free closers give 2 x 2 = 4 sets. A lone free one with no partner keeps side 0.
std::vector<std::vector<TrackPin>> pinChoices(const std::vector<TrackPin>& pins) {
  std::vector<std::vector<TrackPin>> choices{pins};
  for (const bool opener : {true, false}) {
    const auto ends = [opener](const TrackPin& pin) { return opener ? pin.first : pin.last; };
    std::vector<size_t> free;
    char taken = 0;
    for (size_t t = 0; t < pins.size(); ++t) {
      if (!ends(pins[t])) continue;
      if (pins[t].side == 0) free.push_back(t);
      else taken = pins[t].side;
    }
    if (free.size() == 1 && taken != 0) {
      for (auto& choice : choices) choice[free[0]].side = taken == 'A' ? 'B' : 'A';
    } else if (free.size() == 2) {
      std::vector<std::vector<TrackPin>> both;
      for (const auto& choice : choices) {
        for (const char side : {'A', 'B'}) {
          both.push_back(choice);
          both.back()[free[0]].side = side;
          both.back()[free[1]].side = side == 'A' ? 'B' : 'A';
        }
      }
      choices = std::move(both);
    }
  }
  return choices;
}

// Tracks with side 0 are not counted. With times 1500 and 1300, gap 4 and offset -4, the steps are
// 1504 + 1304 = 2808 and the time 2804; a top of 2700 is overrun by 104, while a time equal to the
// top fits.
std::string pinOverrun(const std::vector<TrackPin>& pins, const std::vector<int32_t>& seconds,
                       const PinSideMeasure& measure, int64_t top, const std::string& topText) {
  for (const char side : {'A', 'B'}) {
    std::vector<int> numbers;
    int64_t steps = 0;
    for (size_t t = 0; t < pins.size() && t < seconds.size(); ++t) {
      if (pins[t].side != side) continue;
      numbers.push_back(static_cast<int>(t) + 1);
      steps += seconds[t] + measure.gap;
    }
    if (numbers.empty()) continue;
    const int64_t time = steps + measure.offset;
    if (time > top) {
      return notePluralPiece(numbers.size(), "track %s, pinned to side %c, take %s, %s more than a side holds (%s)",
                             "tracks %s, all pinned to side %c, take %s, %s more than a side holds (%s)",
                             trackNumbersText(numbers).c_str(), side, clockText(time).c_str(),
                             clockText(time - top).c_str(), topText.c_str());
    }
  }
  return "";
}

std::string pinsOverrunASide(const std::vector<TrackPin>& pins, const std::vector<int32_t>& seconds,
                             const TapeModel& tape, int64_t most) {
  const PinSideMeasure measure{tape.sideOffset(), tape.gapSeconds};
  const std::string top = tape.hasTape()  ? notePiece("the side's capacity, %s", clockText(most).c_str())
                          : tape.inUse() ? notePiece("tape time %s", clockText(most).c_str())
                                         : clockText(most);
  // Ends up empty as soon as one choice fits; if none does, the reason from the last choice tried
  // is returned.
  std::string problem;
  // Where free openers or closers can stand two ways, one way that fits is enough.
  for (const std::vector<TrackPin>& choice : pinChoices(pins)) {
    problem = pinOverrun(choice, seconds, measure, most, top);
    if (problem.empty()) break;
  }
  return problem;
}
