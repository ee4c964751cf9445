#include "import/audio_file.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tpropertymap.h>
#include <taglib/tag.h>

#include <array>
#include <string_view>

namespace {

// TagLib's own complaints about a damaged file would come out between ours,
// in another form; the caller says what matters.
class SilentListener : public TagLib::DebugListener {
 public:
  void printMessage(const TagLib::String&) override {}
};

void silenceTagLib() {
  static SilentListener listener;
  TagLib::setDebugListener(&listener);
}

std::string firstValue(const TagLib::PropertyMap& map, const char* key) {
  const auto found = map.find(key);
  if (found == map.end() || found->second.isEmpty()) return {};
  return found->second.front().to8Bit(true);
}

// "3" or "3/12": the leading number, 0 when there is none.
int leadingNumber(const std::string& text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || value > 100000) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::optional<AudioFacts> readAudioFile(const std::string& path, std::string& reason) {
  silenceTagLib();
  TagLib::FileRef ref(path.c_str(), true, TagLib::AudioProperties::Accurate);
  if (ref.isNull() || ref.audioProperties() == nullptr) {
    reason = "not an audio file this program reads";
    return std::nullopt;
  }
  AudioFacts facts;
  facts.milliseconds = ref.audioProperties()->lengthInMilliseconds();
  if (const TagLib::Tag* tag = ref.tag()) {
    facts.title = tag->title().to8Bit(true);
    facts.artist = tag->artist().to8Bit(true);
    facts.track = static_cast<int>(tag->track());
    if (tag->year() != 0) facts.date = std::to_string(tag->year());
  }
  const TagLib::PropertyMap map = ref.file()->properties();
  facts.albumArtist = firstValue(map, "ALBUMARTIST");
  for (const char* key : {"DATE", "ORIGINALDATE"}) {
    const std::string date = firstValue(map, key);
    if (!date.empty()) {
      facts.date = date;
      break;
    }
  }
  facts.disc = leadingNumber(firstValue(map, "DISCNUMBER"));
  if (facts.track == 0) facts.track = leadingNumber(firstValue(map, "TRACKNUMBER"));
  return facts;
}

bool isAudioExtension(const std::string& lowerExtension) {
  // What TagLib 1.13 opens by name.
  static constexpr std::array<std::string_view, 23> kKnown = {
      "flac", "mp3", "mp2", "ogg", "oga", "opus", "spx", "m4a", "m4b", "m4p", "mp4", "3g2",
      "wav", "aif", "aiff", "aifc", "afc", "wv", "ape", "mpc", "tta", "wma", "asf"};
  for (std::string_view known : kKnown) {
    if (lowerExtension == known) return true;
  }
  return false;
}
