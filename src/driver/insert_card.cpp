#include "driver/insert_card.h"

#include "driver/card_loader.h"
#include "driver/plan_files.h"
#include "platform/atomic_file.h"
#include "platform/console.h"
#include "platform/text_encoding.h"

namespace {

// A title or artist as the card shows it: UTF-8, without the blanks that pad it.
std::string cardText(const char* cp932) {
  std::string text = cp932ToUtf8(cp932);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<CardTrack> tracksOf(const TapePlan& plan, const TrackList& list, int16_t count,
                                const TrackSources* sources) {
  std::vector<CardTrack> tracks;
  for (int i = 0; i < count; ++i) {
    const int16_t t = list[toIndex(i)];
    if (t < 1 || t > maxTracks) continue;
    const TrackEntry& entry = plan.tracks[slotOf(t)];
    CardTrack track{cardText(entry.title.data()), cardText(entry.artist.data()), entry.seconds};
    // The list's source lines hold what the fields had to cut.
    if (const ListedSource* full = sources != nullptr ? sources->of(entryPositionOf(plan, t)) : nullptr) {
      if (!full->title.empty()) track.title = full->title;
      if (!full->artist.empty()) track.artist = full->artist;
    }
    tracks.push_back(track);
  }
  return tracks;
}

bool writeCard(const Invocation& run, const std::string& pdf, Console& console) {
  std::string reason;
  const WriteStatus status = writeFileAtomically(run.card.path, pdf, planFileRules(run), reason);
  if (status != WriteStatus::Written) {
    notePlanFileRefusal(status, run.card.path, reason, "card", console);
    return false;
  }
  return true;
}

}  // namespace

bool cardDestinationAllowed(const Invocation& run, Console& console) {
  return planFileAllowed(run, run.card.path, "card", console);
}

std::string defaultCardTitle(const std::string& dataFileName) {
  std::string name = dataFileName.substr(dataFileName.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

bool writeInsertCard(const Invocation& run, const ArrangedPlan& arranged, Console& console,
                     const TrackSources* sources) {
  const RunOptions& options = run.plan;
  const CardRequest& card = run.card;
  const TapePlan& plan = arranged.plan;
  CardContent content;
  content.title = card.titleGiven ? card.title : defaultCardTitle(run.dataFile.typed);
  content.sideA = tracksOf(plan, plan.sideA, plan.sideACount, sources);
  content.sideB = tracksOf(plan, plan.sideB, plan.sideBCount, sources);
  if (card.unrecorded) content.unrecorded = tracksOf(plan, plan.leftover, plan.leftoverCount, sources);
  content.targetSeconds = plan.targetSeconds;
  content.toleranceSeconds = options.toleranceSeconds;
  content.tape = options.tape;
  content.startTimes = card.startTimes;
  content.note = card.note;
  content.origin = originText(arranged.origin);

  std::string pdf, reason;
  if (!renderCardThroughModule(content, card.sheet, pdf, reason)) {
    console.note("no card made: %s", reason.c_str());
    return false;
  }
  return writeCard(run, pdf, console);
}

bool writeTapeSetCard(const Invocation& run, const std::vector<TrackEntry>& tracks, int32_t targetSeconds,
                      const TapeSet& set, Console& console) {
  const CardRequest& card = run.card;
  const auto sideOf = [&tracks](const TapeSide& side) {
    std::vector<CardTrack> list;
    for (const int t : side.tracks) {
      if (t < 0 || static_cast<size_t>(t) >= tracks.size()) continue;
      const TrackEntry& entry = tracks[static_cast<size_t>(t)];
      list.push_back({cardText(entry.title.data()), cardText(entry.artist.data()), entry.seconds});
    }
    return list;
  };
  const int count = set.tapeCount();
  // Album order is split exactly; a packed set only when its search finished.
  const bool exact = run.keepOrder || (set.provenFewest && set.exhaustive);
  std::vector<CardContent> pages;
  for (int tape = 0; tape < count; ++tape) {
    CardContent content;
    content.title = card.titleGiven ? card.title : defaultCardTitle(run.dataFile.typed);
    content.sideA = sideOf(set.sides[static_cast<size_t>(2 * tape)]);
    content.sideB = sideOf(set.sides[static_cast<size_t>(2 * tape + 1)]);
    content.targetSeconds = targetSeconds;
    content.toleranceSeconds = run.plan.toleranceSeconds;
    content.tape = run.plan.tape;
    content.startTimes = card.startTimes;
    content.note = card.note;
    content.origin = originText({exact ? PlanOrigin::Kind::Exact : PlanOrigin::Kind::BestFound, 0});
    content.pageLabel = std::to_string(tape + 1) + "/" + std::to_string(count);
    pages.push_back(std::move(content));
  }
  std::string pdf, reason;
  if (!renderCardPagesThroughModule(pages, card.sheet, pdf, reason)) {
    console.note("no card made: %s", reason.c_str());
    return false;
  }
  return writeCard(run, pdf, console);
}
