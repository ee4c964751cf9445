/*
 * Turns a recorded plan into an insert card or a sheet of shell labels and writes it to the file
 * the user named. The plan becomes one page of content a tape; for the card, the cover picture is
 * read and put on those pages. A render module then draws them into a byte string, and that string
 * is written in one atomic step. Drawing is finished before the target file is touched, so a
 * failed render leaves an earlier card in place. Trouble with the picture costs only the picture,
 * while trouble in drawing or writing gives a note and false.
 */
#include "driver/insert_card.h"

#include <cmath>
#include <filesystem>

#include "driver/card_loader.h"
#include "driver/plan_files.h"
#include "platform/atomic_file.h"
#include "platform/console.h"
#include "platform/input_file.h"
#include "tracklist/time_text.h"

namespace {

// Keeps the plan's order. A filler track is marked in its title, and that mark comes before a
// fade's, so a fading filler carries both.
std::vector<CardTrack> cardTracks(const std::vector<RecordedTrack>& tracks) {
  std::vector<CardTrack> list;
  for (const RecordedTrack& track : tracks) {
    std::string title = track.filler ? track.title + " (filler)" : track.title;
    // --fade-end: the side's last track, cut at the capacity, plays to its end.
    if (track.fadeOutSeconds > 0) {
      title += " (fades out at " + clockText(track.end - track.fadeOutSeconds) + ")";
      // The length is taken from the start and end on the tape, not from the entry, since the cut
      // track is shorter than its listed time. With start 2520, end 2700 and a 10 s fade, the row
      // gets 180 s and the fade is announced at 2690.
      list.push_back({title, track.artist, static_cast<int32_t>(track.end - track.start), track.start, track.end});
      continue;
    }
    list.push_back({title, track.artist, track.entry.seconds, track.start, track.end});
  }
  return list;
}

// A picture larger than this is no cover: a print needs a few megabytes.
constexpr std::uintmax_t kMostCoverBytes = std::uintmax_t{64} << 20;

// What the card had to cut that the user should know before printing it,
// and what became of its cover.
void noteCardFit(const CardFitReport& fit, const CardCover& cover, Console& console) {
  for (const std::string& note : fit.notes) console.note("%s", note.c_str());
  if (!fit.coverProblem.empty()) {
    console.note("the cover '%s' is %s: the card is made without it", cover.name.c_str(), fit.coverProblem.c_str());
  } else if (fit.coverPpi > 0 && std::lround(fit.coverPpi) < coverWantedDpi) {
    // The test rounds just as the note prints, so the note can't give a figure equal to the wanted
    // one: if 300 were wanted, 299.6 would count as 300 and pass.
    console.note("the cover '%s' gives %ld dpi on the card's front panel, under the %d a print wants: it may print soft",
                 cover.name.c_str(), std::lround(fit.coverPpi), coverWantedDpi);
  }
}

}  // namespace

// Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole name is kept. Only the
// last extension goes: "music/mix.v2.txt" gives "mix.v2". A name whose only dot comes first, such
// as ".list", stays whole.
std::string defaultCardTitle(const std::string& dataFileName) {
  std::string name = dataFileName.substr(dataFileName.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::vector<CardContent> cardPages(const Invocation& run, const RecordedPlan& plan) {
  const CardRequest& card = run.card;
  const size_t count = plan.tapes.size();
  std::vector<CardContent> pages;
  for (size_t t = 0; t < count; ++t) {
    CardContent content;
    content.title = card.titleGiven         ? card.title
                    : !plan.album.empty() ? plan.album
                                          : defaultCardTitle(run.dataFile.typed);
    content.sideA = cardTracks(plan.tapes[t].sideA.tracks);
    content.sideB = cardTracks(plan.tapes[t].sideB.tracks);
    // Only the last tape's page lists them, so a set of several tapes doesn't repeat the same
    // tracks on each card.
    if (card.unrecorded && t + 1 == count) content.unrecorded = cardTracks(plan.unrecorded);
    content.targetSeconds = plan.targetSeconds;
    content.toleranceSeconds = plan.toleranceSeconds;
    content.tape = plan.tape;
    content.startTimes = card.startTimes;
    content.note = card.note;
    content.origin = originText(plan.origin);
    content.english = run.language == Language::English;
    if (plan.severalTapes()) content.pageLabel = std::to_string(t + 1) + "/" + std::to_string(count);
    pages.push_back(std::move(content));
  }
  return pages;
}

// A dot that belongs to a folder is no extension: "out.svg/card" has a slash after its last dot
// and so gives a PDF. Case doesn't matter, so "CARD.PNG" is a PNG.
CardFormat cardFormatFor(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return CardFormat::Pdf;
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  if (extension == "svg") return CardFormat::Svg;
  if (extension == "png") return CardFormat::Png;
  return CardFormat::Pdf;
}

CardPrint cardPrint(const CardRequest& card) {
  CardPrint print;
  print.sheet = card.sheet;
  print.up = card.up;
  // Two a sheet need a sheet: A4 unless another is named.
  if (card.up == 2 && !card.sheetGiven) print.sheet = CardSheet::A4;
  print.format = cardFormatFor(card.path);
  print.dpi = card.dpi;
  print.bleedMm = card.bleedMm;
  print.layout = card.layout;
  return print;
}

// A cover with an empty name stands for none, which is what writeInsertCard tests before it
// protects the picture file.
CardCover cardCover(const CardRequest& card, const TrackSources& sources, Console& console) {
  if (!card.cover) return {};
  std::string path = card.coverFile;
  if (path.empty()) {
    if (sources.cover.empty()) {
      console.note("--card-cover: the list names no cover (;@cover) and no --card-cover=FILE is given: the card is "
                   "made without one");
      return {};
    }
    // A cover named in the list is relative to the list's folder, not to the working directory; a
    // path from --card-cover=FILE is used as typed.
    path = sources.cover.front() == '/' ? sources.cover : sources.folder() + sources.cover;
  }
  std::error_code error;
  // The size is asked first so that a huge file is refused before it is loaded. If the size can't
  // be had, the read is still tried and supplies the reason for the note.
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  std::string reason;
  std::optional<std::string> bytes;
  if (!error && size > kMostCoverBytes) reason = "larger than any cover (64 MB)";
  else bytes = readWholeFile(path, reason);
  if (!bytes) {
    console.note("cannot read the cover '%s': %s: the card is made without it", path.c_str(), reason.c_str());
    return {};
  }
  return {path, std::move(*bytes)};
}

bool writeInsertCard(const Invocation& run, const RecordedPlan& plan, const TrackSources& sources, Console& console) {
  std::string pdf, reason;
  std::vector<CardContent> pages = cardPages(run, plan);
  const CardCover cover = cardCover(run.card, sources, console);
  for (CardContent& page : pages) page.cover = cover;
  CardFitReport fit;
  if (!renderCardsThroughModule(pages, cardPrint(run.card), pdf, reason, &fit)) {
    console.note("no card made: %s", reason.c_str());
    return false;
  }
  noteCardFit(fit, cover, console);
  // The same string now carries the writer's reason, so text left by the renderer must not stay in
  // it.
  reason.clear();
  WriteRules rules = planFileRules(run);
  if (!cover.name.empty()) rules.inputs.push_back(cover.name);  // never the card over its picture
  const WriteStatus status = writeFileAtomically(run.card.path, pdf, rules, reason);
  if (status != WriteStatus::Written) {
    notePlanFileRefusal(status, run.card.path, reason, "card", console);
    return false;
  }
  return true;
}

bool writeInsertCard(const Invocation& run, const RecordedPlan& plan, Console& console) {
  return writeInsertCard(run, plan, TrackSources{}, console);
}

// Uses the card's page content but reads no cover, and sets only the form and the dpi; sheet,
// cards a sheet, layout and bleed keep CardPrint's defaults whatever the --card options say.
bool writeShellLabels(const Invocation& run, const RecordedPlan& plan, Console& console) {
  std::string bytes, reason;
  CardPrint print;
  print.format = cardFormatFor(run.card.labelsPath);
  print.dpi = run.card.dpi;
  if (!renderLabelsThroughModule(cardPages(run, plan), print, bytes, reason)) {
    console.note("no labels made: %s", reason.c_str());
    return false;
  }
  reason.clear();
  const WriteStatus status = writeFileAtomically(run.card.labelsPath, bytes, planFileRules(run), reason);
  if (status != WriteStatus::Written) {
    notePlanFileRefusal(status, run.card.labelsPath, reason, "labels", console);
    return false;
  }
  return true;
}
