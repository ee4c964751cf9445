/*
 * Reads the arguments that start with "--" into an Invocation and prints their part of the help
 * screen. One table ties an option's name to its value rule, its help text and a small setter. The
 * scan walks the arguments from left to right, finds the option in the table, works out its value
 * and calls the setter, which returns false for a value it can't take. The first failure ends the
 * scan and is kept as text and as words, for the caller to print afterwards. Setters run in the
 * order typed, so where two options touch the same setting they must agree on which one wins.
 */
#include "driver/long_options.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "card/card_layout.h"
#include "card/card_renderer.h"
#include "platform/message_catalogue.h"
#include "platform/near_names.h"
#include "platform/text_encoding.h"
#include "tape/tape_options.h"

namespace {

using Value = OptionValue;

// An encoding's name as people write it (UTF-8, utf8, Shift_JIS, CP932, ...):
// in lower case, without the dashes, underscores and blanks.
std::string encodingKey(std::string_view value) {
  // "Shift_JIS" becomes "shiftjis" and "UTF-8" becomes "utf8", so the setters compare against one
  // spelling. Only ASCII letters are lowered, which keeps the result independent of the locale.
  std::string key;
  for (const char c : value) {
    if (c == '-' || c == '_' || c == ' ') continue;
    key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return key;
}

bool isCp932Name(const std::string& key) {
  return key == "cp932" || key == "shiftjis" || key == "sjis" || key == "ms932" || key == "windows31j";
}

bool setInputEncoding(std::string_view value, Invocation& options) {
  const std::string key = encodingKey(value);
  if (key == "auto") options.inputEncoding = InputEncoding::Auto;
  else if (key == "utf8") options.inputEncoding = InputEncoding::Utf8;
  else if (key == "utf16") options.inputEncoding = InputEncoding::Utf16;
  else if (isCp932Name(key)) options.inputEncoding = InputEncoding::Cp932;
  else return false;
  return true;
}

// Takes the same spellings as the input side, except that UTF-16 is refused: it can be read but
// not asked for as output.
bool setOutputEncoding(std::string_view value, Invocation& options) {
  const std::string key = encodingKey(value);
  if (key == "auto") options.outputEncoding = OutputEncoding::Auto;
  else if (key == "utf8") options.outputEncoding = OutputEncoding::Utf8;
  else if (isCp932Name(key)) options.outputEncoding = OutputEncoding::Cp932;
  else return false;
  return true;
}

// Lets --help and --version pass through the table like the others. Their effect comes from
// scanLongOptions, which looks at the name after this has returned true.
bool noValue(std::string_view, Invocation&) { return true; }

// An empty path is refused because CardRequest uses an empty path to mean that no card is wanted;
// "--card=" would otherwise be dropped without a word. The other file and folder setters refuse it
// for the same reason.
bool setCardPath(std::string_view value, Invocation& options) {
  if (value.empty()) return false;
  options.card.path = value;
  return true;
}

// The flag is kept apart from the text so that an empty title counts as given: cardPages then
// prints no title instead of falling back to the album or the file's name.
bool setCardTitle(std::string_view value, Invocation& options) {
  options.card.title = value;
  options.card.titleGiven = true;
  return true;
}

bool setCardSize(std::string_view value, Invocation& options) {
  if (value == "A4" || value == "a4") options.card.sheet = CardSheet::A4;
  else if (value == "letter" || value == "Letter") options.card.sheet = CardSheet::Letter;
  else if (value == "card") options.card.sheet = CardSheet::Card;
  else return false;
  // Tells a typed "card" from the default of the same value. cardPrint moves two cards to an A4
  // sheet only when no size was named.
  options.card.sheetGiven = true;
  return true;
}

bool setCardUp(std::string_view value, Invocation& options) {
  if (value == "1") options.card.up = 1;
  else if (value == "2") options.card.up = 2;
  else return false;
  return true;
}

bool setCardLayout(std::string_view value, Invocation& options) {
  if (value == "j") options.card.layout = CardLayoutKind::J;
  else if (value == "long") options.card.layout = CardLayoutKind::Long;
  else if (value == "long4") options.card.layout = CardLayoutKind::Long4;
  else if (value == "long5") options.card.layout = CardLayoutKind::Long5;
  else if (value == "u") options.card.layout = CardLayoutKind::U;
  else return false;
  return true;
}

bool setCardDpi(std::string_view value, Invocation& options) {
  int dpi = 0;
  for (const char c : value) {
    // The limit is tested before the next digit is added, so the number can grow at most one digit
    // past it and a long string of digits can't overflow. An empty value leaves 0, which the range
    // test below refuses.
    if (c < '0' || c > '9' || dpi > maxCardDpi) return false;
    dpi = dpi * 10 + (c - '0');
  }
  if (dpi < minCardDpi || dpi > maxCardDpi) return false;
  options.card.dpi = dpi;
  return true;
}

bool setCardNote(std::string_view value, Invocation& options) {
  options.card.note = value;
  return true;
}

bool setCardUnrecorded(std::string_view, Invocation& options) {
  options.card.unrecorded = true;
  return true;
}

// The flag and the name are separate: with the flag set and the name empty, cardCover looks for
// the cover that the list names.
bool setCardCover(std::string_view value, Invocation& options) {
  options.card.cover = true;
  options.card.coverFile = value;
  return true;
}

bool setCardTimes(std::string_view, Invocation& options) {
  options.card.startTimes = true;
  return true;
}

// --card-bleed=3mm: millimetres, a tenth at the finest, "mm" optional.
bool setCardBleed(std::string_view value, Invocation& options) {
  // Counted in whole tenths of a millimetre, so the limit is compared as integers. "3.5mm" loses
  // its unit, reads 3, then the point, then 5, and gives 35 tenths.
  if (value.ends_with("mm")) value.remove_suffix(2);
  int tenths = 0;
  int decimals = -1;  // digits after the point; -1: no point yet
  for (const char c : value) {
    if (c == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    // A second digit after the point is refused, not rounded, and so is a second point, since
    // decimals is no longer negative. The test on tenths keeps a long number from overflowing.
    if (c < '0' || c > '9' || decimals >= 1 || tenths > 1000) return false;
    tenths = tenths * 10 + (c - '0');
    if (decimals >= 0) ++decimals;
  }
  if (value.empty() || value == ".") return false;
  // With no digit after the point the number is still in whole millimetres: "3" and "3." both
  // become 30 tenths, while ".5" already stands at 5.
  if (decimals <= 0) tenths *= 10;
  if (tenths > static_cast<int>(maxBleedMm * 10)) return false;
  options.card.bleedMm = tenths / 10.0;
  return true;
}

bool setLabelsPath(std::string_view value, Invocation& options) {
  if (value.empty()) return false;
  options.card.labelsPath = value;
  return true;
}

bool setRenderFolder(std::string_view value, Invocation& options) {
  if (value.empty()) return false;
  options.render.folder = value;
  return true;
}

bool setRenderFormat(std::string_view value, Invocation& options) {
  if (value == "flac" || value == "FLAC") options.render.format = RenderFormat::Flac;
  else if (value == "wav" || value == "WAV") options.render.format = RenderFormat::Wav;
  else return false;
  return true;
}

bool setNormalize(std::string_view, Invocation& options) {
  options.render.normalize = true;
  return true;
}

// --play: from the first side; --play=B, --play=2B: from that side.
bool setPlay(std::string_view value, Invocation& options) {
  options.play.asked = true;
  if (value.empty()) return true;
  const char last = value.back();
  if (last != 'A' && last != 'B' && last != 'a' && last != 'b') return false;
  options.play.side = last == 'a' || last == 'A' ? 'A' : 'B';
  int tape = 0;
  // The digits before the side letter are the tape: "2B" gives side B of tape 2, and "B" alone
  // leaves tape 0, meaning none was named.
  for (const char c : value.substr(0, value.size() - 1)) {
    if (c < '0' || c > '9' || tape > 999) return false;
    tape = tape * 10 + (c - '0');
  }
  // A tape that was typed must be 1 to 999, so "0B" is refused; without this test it would pass
  // for a bare "B".
  if (value.size() > 1 && (tape < 1 || tape > 999)) return false;
  options.play.tape = tape;
  return true;
}

// A whole number from `low` to `high`.
bool readCount(std::string_view value, int low, int high, int& out) {
  // Six digits at most, so n stays within 999999 and can't overflow. Leading zeros count towards
  // the six. On failure out keeps its old value, which matters because callers pass the option's
  // field itself.
  if (value.empty() || value.size() > 6) return false;
  int n = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < low || n > high) return false;
  out = n;
  return true;
}

bool setPlayFrom(std::string_view value, Invocation& options) {
  // Naming a track is enough to ask for playing, so --play-from works without --play. The device,
  // the countdown and the tone don't set this.
  options.play.asked = true;
  return readCount(value, 1, 999999, options.play.fromTrack);
}

bool setPlayDevice(std::string_view value, Invocation& options) {
  if (value.empty()) return false;
  options.play.device = value;
  return true;
}

bool setCountdown(std::string_view value, Invocation& options) {
  return readCount(value, 0, 60, options.play.countdown);
}

// Starts at 1 because 0 in the request means no fade. The countdown above accepts 0.
bool setFadeEnd(std::string_view value, Invocation& options) {
  return readCount(value, 1, 60, options.render.fadeEnd);
}

// --tone: 1000 Hz at -14 dBFS; --tone=400:-10, --tone=10k:-20.
bool setTone(std::string_view value, Invocation& options) {
  options.play.tone = true;
  // Without a value the tone form keeps its defaults, and only the flag changes.
  return value.empty() || parseLineUpTone(value, options.play.toneForm);
}

bool setLevels(std::string_view, Invocation& options) {
  options.levels = true;
  return true;
}

// --- The master ---

bool setMasterFolder(std::string_view value, Invocation& options) {
  if (value.empty()) return false;
  options.master.folder = value;
  return true;
}

bool setMasterFormat(std::string_view value, Invocation& options) {
  if (value == "wav16" || value == "wav") options.master.format = MasterFormat::Wav16;
  else if (value == "wav24") options.master.format = MasterFormat::Wav24;
  else if (value == "flac") options.master.format = MasterFormat::Flac;
  else return false;
  return true;
}

// A plain decimal number, optionally signed, with an optional fraction.
bool parseDecimal(std::string_view text, double& value) {
  size_t at = 0;
  // The index moves past either sign, but only a minus makes this true. An empty text stops at the
  // first test, so text[0] is not read.
  const bool negative = !text.empty() && (text[0] == '-' || text[0] == '+') && text[at++] == '-';
  double number = 0, scale = 0;
  bool digits = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    // scale is 0 until the point is met and then holds the place value of the last digit read. In
    // "14.5" the point sets it to 1, and the 5 divides it to 0.1 and adds 0.5. A second point
    // finds scale above 0 and falls through to the refusal.
    if (c == '.' && scale == 0) {
      scale = 1;
    } else if (c >= '0' && c <= '9' && number < 1e6) {
      digits = true;
      if (scale > 0) number += (c - '0') * (scale /= 10);
      else number = number * 10 + (c - '0');
    } else {
      return false;
    }
  }
  value = negative ? -number : number;
  // At least one digit is needed, so "-", "." and an empty text fail. value has been written by
  // then, so callers must go by the result.
  return digits;
}

// --master-tone: 1 kHz at -14 dBFS; =FREQ:LEVEL, Hz (20 to 20000) and dBFS
// (-60 to 0), a level given with or without its "dBFS".
bool setMasterTone(std::string_view value, Invocation& options) {
  // Built aside and stored only once the whole value has passed, so a refused value leaves the
  // earlier tone as it was.
  MasterTone tone;
  tone.on = true;
  if (!value.empty()) {
    const size_t colon = value.find(':');
    if (colon == std::string_view::npos) return false;
    std::string_view level = value.substr(colon + 1);
    // The length test leaves a bare "dBFS" alone, which then fails as a number. With the units
    // removed, "400Hz:-10dBFS" reads the same as "400:-10".
    if (level.size() > 4 && level.substr(level.size() - 4) == "dBFS") level.remove_suffix(4);
    std::string_view hertz = value.substr(0, colon);
    if (hertz.size() > 2 && hertz.substr(hertz.size() - 2) == "Hz") hertz.remove_suffix(2);
    if (!parseDecimal(hertz, tone.hertz) || !parseDecimal(level, tone.dbfs)) return false;
    if (tone.hertz < 20 || tone.hertz > 20000 || tone.dbfs < -60 || tone.dbfs > 0) return false;
  }
  options.master.tone = tone;
  return true;
}

// Set in two places: the master's own request and the plan's options, which are passed around
// without the rest of the Invocation. Both must change together.
bool setALonger(std::string_view, Invocation& options) {
  options.master.aLonger = true;
  options.plan.aLonger = true;
  return true;
}

bool setMaxSide(std::string_view value, Invocation& options) {
  int32_t seconds = 0;
  // Zero is refused because the field uses 0 for no limit; accepting it would turn the option into
  // nothing.
  if (!parseTapeTime(value, seconds) || seconds == 0) return false;
  options.maxSideSeconds = seconds;
  return true;
}

bool setExact(std::string_view, Invocation& options) {
  options.exact = true;
  return true;
}

bool setEdit(std::string_view value, Invocation& options) {
  if (value.empty()) return false;
  options.edit = true;
  options.editFile = value;
  return true;
}

bool setBestSeeds(std::string_view value, Invocation& options) {
  // Both "--best" and "--best=" arrive here empty and ask for the full sweep. A typed 0 is refused
  // below, since 0 in the field means no sweep.
  if (value.empty()) {
    options.bestSeeds = allSeeds;
    return true;
  }
  int seeds = 0;
  for (const char c : value) {
    // Tested before the digit is added: 65536 itself gets through, and at most one more digit can
    // follow before the loop refuses, so seeds stays far inside an int.
    if (c < '0' || c > '9' || seeds > allSeeds) return false;
    seeds = seeds * 10 + (c - '0');
  }
  if (seeds < 1 || seeds > allSeeds) return false;
  options.bestSeeds = seeds;
  return true;
}

// These four differ only in the word they hand to readPinValue. They share one list, so repeated
// options add to what stands there instead of replacing it.
bool setPin(std::string_view value, Invocation& options) { return readPinValue("pin", value, options.pins); }
bool setFirst(std::string_view value, Invocation& options) { return readPinValue("first", value, options.pins); }
bool setLast(std::string_view value, Invocation& options) { return readPinValue("last", value, options.pins); }
bool setSkip(std::string_view value, Invocation& options) { return readPinValue("skip", value, options.pins); }

bool setAsWritten(std::string_view, Invocation& options) {
  options.asWritten = true;
  return true;
}

bool setKeepSources(std::string_view, Invocation& options) {
  options.keepSources = true;
  return true;
}

bool setKeepOrder(std::string_view, Invocation& options) {
  options.keepOrder = true;
  return true;
}

// --tapes: the fewest; --tapes=N: exactly N, 1 to 999.
bool setTapes(std::string_view value, Invocation& options) {
  // The field has three meanings: -1 when the option is absent, 0 for the fewest tapes and N for
  // exactly N. A typed 0 is therefore refused below, not taken as the fewest.
  if (value.empty()) {
    options.tapes = 0;
    return true;
  }
  int tapes = 0;
  for (const char c : value) {
    if (c < '0' || c > '9' || tapes > 999) return false;
    tapes = tapes * 10 + (c - '0');
  }
  if (tapes < 1 || tapes > 999) return false;
  options.tapes = tapes;
  return true;
}

// --- The tape model ---
// --side wins over the nominal side of --tape, whichever stands first.

bool setTape(std::string_view value, Invocation& options) {
  TapeModel& tape = options.plan.tape;
  // auto: planned as a C-120 until the tracks are read and the tape is chosen.
  options.autoTape = value == "auto";
  if (options.autoTape) tape.tapeMinutes = longestTape;
  else if (!parseTapeName(value, tape.tapeMinutes)) return false;
  // Skipped once --side has been read. In the other order setSide overwrites the nominal length,
  // so both orders end with the measured side.
  if (!options.sideGiven) tape.sideSeconds = nominalSideSeconds(tape.tapeMinutes);
  return true;
}

bool setSide(std::string_view value, Invocation& options) {
  int32_t seconds = 0;
  if (!parseTapeTime(value, seconds) || seconds == 0) return false;
  options.plan.tape.sideSeconds = seconds;
  options.sideGiven = true;
  return true;
}

// Written straight into the plan's tape model. Zero isn't refused here as it is for --side,
// because no lead-in is a normal setting; the gap and the margin work the same way.
bool setLeadIn(std::string_view value, Invocation& options) {
  return parseTapeTime(value, options.plan.tape.leadInSeconds);
}

bool setGap(std::string_view value, Invocation& options) { return parseTapeTime(value, options.plan.tape.gapSeconds); }

bool setMargin(std::string_view value, Invocation& options) {
  return parseTapeTime(value, options.plan.tape.marginSeconds);
}

bool setSheetPath(std::string_view value, Invocation& options) {
  if (value.empty()) return false;
  options.sheetPath = value;
  return true;
}

bool setAlbumsWhole(std::string_view, Invocation& options) {
  options.albumsWhole = true;
  return true;
}

bool setFillerPath(std::string_view value, Invocation& options) {
  if (value.empty()) return false;
  options.fillerPath = value;
  return true;
}

// --spread-gaps: at most 10 s a gap; --spread-gaps=TIME: at most TIME.
bool setSpreadGaps(std::string_view value, Invocation& options) {
  // An empty value means the 10 s limit. A typed zero isn't turned away here, since "not spread"
  // is held as -1 in this field and not as 0.
  if (value.empty()) {
    options.spreadGapsMax = 10;
    return true;
  }
  int32_t seconds = 0;
  if (!parseTapeTime(value, seconds)) return false;
  options.spreadGapsMax = seconds;
  return true;
}

bool setLanguage(std::string_view value, Invocation& options) { return parseLanguage(value, options.language); }

// The order here is the order of the help screen. A row holds the name without its dashes, the
// value rule that scanLongOptions applies, the form and the help as shown, and the setter. The
// help text is also what showLongOptions looks up for a translation, so rewording it changes the
// key.
constexpr LongOption longOptions[] = {
    {"encoding", Value::Required, "--encoding=auto|utf-8|utf-16|cp932", "how the data file is encoded (auto: found out)",
     setInputEncoding},
    {"output-encoding", Value::Required, "--output-encoding=auto|utf-8|cp932", "how to write the output (auto: as the data)",
     setOutputEncoding},
    {"exact", Value::None, "--exact", "the plan that records the most, found exactly", setExact},
    {"edit", Value::Required, "--edit LIST.TXT", "the plan on the screen: move, pin and re-plan tracks, write the list back", setEdit},
    {"best", Value::Optional, "--best[=N]", "plan with the best of the seeds 0 .. N-1 (all 65,536)", setBestSeeds},
    {"keep-order", Value::None, "--keep-order", "the album in its own order: side A, then side B", setKeepOrder},
    {"tapes", Value::Optional, "--tapes[=N]", "the fewest tapes (or N) for up to 999 tracks", setTapes},
    {"albums-whole", Value::None, "--albums-whole", "with --tapes, --keep-order or --exact: no album split",
     setAlbumsWhole},
    {"pin", Value::Required, "--pin=N:A|B", "track N goes on side A (or B); a comma list pins several", setPin},
    {"first", Value::Required, "--first=N", "track N opens its side (a comma list: one for each side)", setFirst},
    {"last", Value::Required, "--last=N", "track N closes its side (a comma list: one for each side)", setLast},
    {"skip", Value::Required, "--skip=N", "track N is never recorded (a comma list skips several)", setSkip},
    {"as-written", Value::None, "--as-written", "plan a data file written with -D as its sides stand",
     setAsWritten},
    {"keep-sources", Value::None, "--keep-sources", "-D: each track keeps its ;@file, ;@cue, ;@title lines",
     setKeepSources},
    {"card", Value::Required, "--card FILE", "also write the plan's insert card (J-card): FILE.pdf, .svg or .png",
     setCardPath},
    {"card-title", Value::Required, "--card-title TEXT", "the card's title (default: the data file's name)", setCardTitle},
    {"card-size", Value::Required, "--card-size=card|A4|letter", "the card alone, or at real size on A4 or US Letter",
     setCardSize},
    {"card-up", Value::Required, "--card-up=1|2", "two cards on the A4 or Letter sheet: a tape each, or two copies",
     setCardUp},
    {"card-layout", Value::Required, "--card-layout=j|long|u", "the J-card, a long card of 4 or 5 panels, or a U-card",
     setCardLayout},
    {"card-dpi", Value::Required, "--card-dpi=N", "a PNG card's resolution, 72 .. 600 (default 300)", setCardDpi},
    {"card-bleed", Value::Required, "--card-bleed=MM", "a print shop's bleed round the card, 0 .. 3.5 mm, marks outside",
     setCardBleed},
    {"card-note", Value::Required, "--card-note TEXT", "the card's back flap: date, tape type, noise reduction",
     setCardNote},
    {"card-unrecorded", Value::None, "--card-unrecorded", "list the unrecorded tracks on the card's back flap",
     setCardUnrecorded},
    {"card-times", Value::None, "--card-times", "each track's start time on its side, on the card", setCardTimes},
    {"card-cover", Value::Optional, "--card-cover[=FILE]", "the cover (JPEG, PNG) on the card's front: FILE, or ;@cover's",
     setCardCover},
    {"labels", Value::Required, "--labels FILE", "also write the shell labels, side A and B, on a 12-label sheet",
     setLabelsPath},
    {"tape", Value::Required, "--tape=C-60", "plan for this tape (C-10 .. C-120): a side never runs over", setTape},
    {"side", Value::Required, "--side=TIME", "the length of one side (a measured tape), over the tape's own", setSide},
    {"lead-in", Value::Required, "--lead-in=TIME", "tape before the first track of each side (default 0)", setLeadIn},
    {"gap", Value::Required, "--gap=TIME", "silence between two tracks on a side (default 0)", setGap},
    {"margin", Value::Required, "--margin=TIME", "tape left free at the end of each side (default 0)", setMargin},
    {"filler", Value::Required, "--filler=POOL.TXT", "top up each side's spare tape with tracks from this list",
     setFillerPath},
    {"spread-gaps", Value::Optional, "--spread-gaps[=MAX]", "lengthen the gaps so a side ends at its end (MAX 0:10)",
     setSpreadGaps},
    {"sheet", Value::Required, "--sheet FILE", "also write the recording sheet (FILE.csv: as CSV)", setSheetPath},
    {"render", Value::Required, "--render=DIR", "also write each side as one audio file to record from",
     setRenderFolder},
    {"render-format", Value::Required, "--render-format=flac|wav", "the side files' form (default: flac)",
     setRenderFormat},
    {"normalize", Value::None, "--normalize", "the side files' tracks at one loudness (EBU R128)", setNormalize},
    {"play", Value::Optional, "--play[=SIDE]", "then play each side to the sound card to record (from B, 2B)",
     setPlay},
    {"play-from", Value::Required, "--play-from=TRACK", "play from this track of its side (a take again)",
     setPlayFrom},
    {"play-device", Value::Required, "--play-device=NAME", "the ALSA device to play to (default: default)",
     setPlayDevice},
    {"countdown", Value::Required, "--countdown=SECONDS", "the count before a side plays (default 5, 0 .. 60)",
     setCountdown},
    {"fade-end", Value::Required, "--fade-end=SECONDS", "a side's last track fades out to end at the capacity",
     setFadeEnd},
    {"tone", Value::Optional, "--tone[=FREQ:LEVEL]", "the line-up tone before each side (1000:-14), or tone.flac",
     setTone},
    {"levels", Value::None, "--levels", "where each side is loudest, to set the deck's level by",
     setLevels},
    {"master", Value::Required, "--master=DIR", "also write a master for duplication: side, track, cue files",
     setMasterFolder},
    {"master-format", Value::Required, "--master-format=wav16|wav24|flac", "the master's audio (default: wav16, 44.1 kHz)",
     setMasterFormat},
    {"master-tone", Value::Optional, "--master-tone[=FREQ:LEVEL]", "a line-up tone at each side's head (1000:-14)",
     setMasterTone},
    {"a-longer", Value::None, "--a-longer", "the master's side A padded with silence to side B's length", setALonger},
    {"max-side", Value::Required, "--max-side=TIME", "no side longer than TIME (a duplicating plant's rule)",
     setMaxSide},

    {"lang", Value::Required, "--lang=en|ja", "the output and the notes in English or Japanese (also TAPLAN_LANG)",
     setLanguage},
    {"help", Value::None, "--help", "this screen", noValue},
    {"version", Value::None, "--version", "the program's version", noValue},
};

// A failure in English (the text callers read) and as its note's words.
void say(std::string& text, LongOptionScan::Words& words, const char* format, std::string_view first,
         std::string_view second = {}) {
  // The views may not end in a null byte, so they are copied into strings before "%s" sees them.
  // The format is kept as a pointer and must outlive the scan, as the literals passed here do. A
  // format with one "%s" simply ignores the second word.
  words = {format, std::string(first), std::string(second)};
  // The first call only measures. The text then gets one byte more for the terminator that
  // snprintf writes, and pop_back removes it again; if measuring fails, the single byte goes and
  // the text is empty.
  const int length = std::snprintf(nullptr, 0, format, words.first.c_str(), words.second.c_str());
  text.assign(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
  if (length > 0) std::snprintf(text.data(), text.size(), format, words.first.c_str(), words.second.c_str());
  text.pop_back();
}

// Matches the full name exactly, with no abbreviations. The pointer leads into the static table,
// so it stays valid and nobody has to free it.
const LongOption* findOption(std::string_view name) {
  for (const LongOption& option : longOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

}  // namespace

std::span<const LongOption> longOptionTable() { return longOptions; }

// Digits only, so "1:00", "-5" and an empty text are no bare numbers. The scan uses it to spot a
// number typed after an option whose value is optional.
bool isBareNumber(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool isLongOptionName(std::string_view name) { return findOption(name) != nullptr; }

// Marks in scan.taken the arguments it has used up, so that the rest can be read separately;
// arguments with a single dash or none are passed over unmarked. A failure returns at once, and
// settings made by earlier options stay in the Invocation.
LongParse scanLongOptions(int argc, const char* const* argv, Invocation& options, LongOptionScan& scan) {
  scan.taken.assign(static_cast<size_t>(argc > 0 ? argc : 0), false);
  scan.positionalFrom = argc;
  scan.numberAfter.assign(scan.taken.size(), std::string());
  LongParse result = LongParse::Run;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.size() < 2 || arg.substr(0, 2) != "--") continue;
    scan.taken[static_cast<size_t>(i)] = true;
    if (arg.size() == 2) {
      // A bare "--" ends the options: whatever follows is positional even if it starts with
      // dashes. Without one, positionalFrom stays at argc, past the last argument.
      scan.positionalFrom = i + 1;
      break;
    }
    const size_t equals = arg.find('=');
    // The first equals sign divides name from value, so "--card-title=a=b" has the value "a=b".
    // For "--tape=C-60" the sign is at 6, and the four characters from 2 on are "tape".
    const std::string_view name = arg.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
    const LongOption* option = findOption(name);
    if (option == nullptr) {
      say(scan.error, scan.errorWords, N_("unknown option '--%s'"), name);
      std::vector<std::string_view> names;
      for (const LongOption& known : longOptions) names.push_back(known.name);
      // The hint is set only when some known name is near enough; otherwise the error stands
      // alone.
      if (const std::string near = nearestName(name, names); !near.empty()) {
        say(scan.hint, scan.hintWords, N_("did you mean '--%s'?"), near);
      }
      return LongParse::Failed;
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      if (option->value == Value::None) {
        say(scan.error, scan.errorWords, N_("option '--%s' takes no value"), name);
        return LongParse::Failed;
      }
      value = arg.substr(equals + 1);
    } else if (option->value == Value::Required) {
      if (i + 1 >= argc) {
        say(scan.error, scan.errorWords, N_("option '--%s' needs a value"), name);
        return LongParse::Failed;
      }
      // The next argument is taken as it stands, even if it begins with dashes. Moving i on keeps
      // the loop from reading it again as an option, and marking it keeps it out of the positional
      // arguments.
      value = argv[++i];
      scan.taken[static_cast<size_t>(i)] = true;
    } else if (option->value == Value::Optional && i + 1 < argc && isBareNumber(argv[i + 1])) {
      // An optional value must be joined with "=". In "--best 100" the option runs without a value
      // and 100 stays untaken, but its slot remembers "--best", so that the number can be traced
      // to the option before it.
      scan.numberAfter[static_cast<size_t>(i + 1)] = "--" + std::string(name);
    }
    if (!option->apply(value, options)) {
      say(scan.error, scan.errorWords, N_("invalid value '%s' for '--%s'"), value, name);
      if (name == "tape") {
        // Only the finished text is set, without format and words, so noteLongOptionFailure prints
        // this hint as it stands.
        scan.hint = "a tape is C-" + std::to_string(shortestTape) + " to C-" + std::to_string(longestTape) +
                    " (the minutes of both sides: C-46, C-54, C-60, C-90 ...), written 'C-60', 'C60', 'c-60' or '60'";
      }
      return LongParse::Failed;
    }
    // The first of --help and --version wins; later options are still checked.
    if (result == LongParse::Run && name == "help") result = LongParse::Help;
    if (result == LongParse::Run && name == "version") result = LongParse::Version;
  }
  return result;
}

void noteLongOptionFailure(const LongOptionScan& scan, Console& console) {
  // The format and its words go to the console separately when there are any, and the finished
  // text is the fallback. That text is passed through "%s", so a percent sign in it can't be read
  // as a format. With neither, nothing is printed, which covers a missing hint.
  const auto note = [&console](const LongOptionScan::Words& words, const std::string& text) {
    if (words.format != nullptr) console.note(words.format, words.first.c_str(), words.second.c_str());
    else if (!text.empty()) console.note("%s", text.c_str());
  };
  note(scan.errorWords, scan.error);
  note(scan.hintWords, scan.hint);
  console.notes().write(noteInLocale(N_("Try 'taplan --help'.\n")));
}

void showLongOptions(Console& console) {
  // --lang=ja (or TAPLAN_LANG=ja) asks for the screen in Japanese: the help
  // lines come from the notes' catalogue, in code page 932 as standard
  // output's texts are. Without it they are English, as they always were.
  const bool japanese = chosenNoteLanguage() == Language::Japanese;
  const auto shown = [japanese](const char* english) {
    const char* text = japanese ? translatedNote(english) : english;
    // Compares pointers, not letters: when the lookup hands back the very string it was given,
    // there is no translation and the English goes out unconverted. Anything else is UTF-8 from
    // the catalogue and must become code page 932.
    return text == english ? std::string(english) : utf8ToCp932(text);
  };
  console.emitLine(Mark::Commentable, "%s", shown(N_("Long options:\n")).c_str());
  for (const LongOption& option : longOptions) {
    // The forms are padded to 36 columns, and a longer one would push its help out of line; the
    // longest in the table have 34 characters. The forms themselves are printed untranslated.
    console.emitLine(Mark::Commentable, "  %-36s %s\n", option.form, shown(option.help).c_str());
  }
  console.emitLine(Mark::Commentable, "  %-36s %s\n", "--",
                   shown(N_("every later argument is tolerance, target or file")).c_str());
  console.emitLine(Mark::Commentable, "%s",
                   shown(N_("With --tape or --side the tolerance (default 1:00) only shortens a side, and\n")).c_str());
  console.emitLine(Mark::Commentable, "%s",
                   shown(N_("the target is 0: taplan --tape=C-60 FILE, or taplan TOLERANCE FILE --tape=C-60.\n")).c_str());
  console.emitLine(Mark::Commentable, "%s", "\n");
  console.emitLine(Mark::Commentable, "%s",
                   shown(N_("Arguments: TOLERANCE TARGET [FILE]: times as s, m:s or h:m:s (TARGET per side, 0: half the "
                            "total); FILE defaults to CDDATA.TXT\n"))
                       .c_str());
  console.emitLine(Mark::Commentable, "%s",
                   shown(N_("Example: taplan 30 23:00 list.txt   (each side 22:30 to 23:30, from list.txt)\n")).c_str());
}
