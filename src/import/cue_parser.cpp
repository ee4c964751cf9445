#include "import/cue_parser.h"

#include <libcue.h>

#include <memory>

#include "platform/quiet_stderr.h"

namespace {

struct CdDeleter {
  void operator()(Cd* cd) const { cd_delete(cd); }
};

std::string text(const char* value) { return value != nullptr ? std::string(value) : std::string(); }

}  // namespace

std::optional<CueSheetText> parseCueText(const std::string& utf8) {
  std::unique_ptr<Cd, CdDeleter> cd;
  {
    // libcue prints its parser's complaints itself; the import says what failed.
    const QuietStandardError quiet;
    cd.reset(cue_parse_string(utf8.c_str()));
  }
  if (!cd) return std::nullopt;
  CueSheetText sheet;
  if (const Cdtext* cdtext = cd_get_cdtext(cd.get())) {
    sheet.title = text(cdtext_get(PTI_TITLE, cdtext));
    sheet.performer = text(cdtext_get(PTI_PERFORMER, cdtext));
  }
  if (Rem* rem = cd_get_rem(cd.get())) sheet.date = text(rem_get(REM_DATE, rem));
  const int count = cd_get_ntrack(cd.get());
  for (int i = 1; i <= count; ++i) {
    const Track* track = cd_get_track(cd.get(), i);
    if (track == nullptr) continue;
    CueTrack t;
    t.number = i;
    t.file = text(track_get_filename(track));
    t.start = track_get_start(track);
    t.audio = track_get_mode(track) == MODE_AUDIO;
    if (const Cdtext* cdtext = track_get_cdtext(track)) {
      t.title = text(cdtext_get(PTI_TITLE, cdtext));
      t.performer = text(cdtext_get(PTI_PERFORMER, cdtext));
    }
    sheet.tracks.push_back(t);
  }
  return sheet;
}
