#include "driver/insert_card.h"

#include "driver/card_loader.h"
#include "platform/atomic_file.h"
#include "platform/console.h"
#include "platform/file_names.h"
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

// The card replaces a regular file only, and never the data file, under
// whatever name the user gave either.
WriteRules cardRules(const Invocation& run) {
  WriteRules rules;
  rules.replaceExisting = true;
  rules.inputs.push_back(resolveDataFileName(run.dataFile.typed, run.dataFile.path));
  return rules;
}

void noteRefusal(WriteStatus status, const std::string& path, const std::string& reason, Console& console) {
  if (status == WriteStatus::NotRegular || status == WriteStatus::SameAsInput) {
    console.note("the card's file '%s' %s: no card written", path.c_str(), reason.c_str());
  } else {
    console.note("cannot write the card to '%s': %s", path.c_str(), reason.c_str());
  }
}

}  // namespace

bool cardDestinationAllowed(const Invocation& run, Console& console) {
  std::string reason;
  if (const std::optional<WriteStatus> refused = checkDestination(run.card.path, cardRules(run), reason)) {
    noteRefusal(*refused, run.card.path, reason, console);
    return false;
  }
  return true;
}

std::string defaultCardTitle(const std::string& dataFileName) {
  std::string name = dataFileName.substr(dataFileName.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::string originText(const PlanOrigin& origin) {
  return origin.kind == PlanOrigin::Kind::Exact ? "exact" : "seed " + std::to_string(origin.seed);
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
  const WriteStatus status = writeFileAtomically(card.path, pdf, cardRules(run), reason);
  if (status != WriteStatus::Written) {
    noteRefusal(status, card.path, reason, console);
    return false;
  }
  return true;
}
