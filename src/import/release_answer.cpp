/*
 * Parses a JSON body without exceptions and copies what is needed into Release structures. Both
 * public functions go through parsed and then readRelease, the disc ID one once for each listed
 * release. The small readers text and member turn missing or wrongly typed fields into empty text
 * or null, so only a few structural faults reach the caller through error.
 */
#include "import/release_answer.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// A field's text, or empty when it is missing or not text: the service leaves
// out what it does not know, and sometimes writes null.
std::string text(const json& object, const char* key) {
  if (!object.is_object()) return "";
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

// Gives a reference into `object`, or to one shared null, so lookups can be nested without
// checking each step. The result must not outlive `object`.
const json& member(const json& object, const char* key) {
  static const json none;
  if (!object.is_object()) return none;
  const auto found = object.find(key);
  return found != object.end() ? *found : none;
}

// "A feat. B": each credited name with the phrase that joins it to the next.
std::string credit(const json& object) {
  std::string names;
  const json& credits = member(object, "artist-credit");
  if (!credits.is_array()) return names;
  for (const json& one : credits) names += text(one, "name") + text(one, "joinphrase");
  return names;
}

// Only the ID and a list of media are required; other text fields may stay empty.
std::optional<Release> readRelease(const json& object, std::string& error) {
  Release release;
  release.id = text(object, "id");
  const json& media = member(object, "media");
  if (release.id.empty() || !media.is_array()) {
    error = "a release without its ID or its media";
    return std::nullopt;
  }
  release.title = text(object, "title");
  release.artist = credit(object);
  release.date = text(object, "date");
  release.country = text(object, "country");
  const json& labels = member(object, "label-info");
  // Only the first label listed is kept.
  if (labels.is_array() && !labels.empty()) release.label = text(member(labels[0], "label"), "name");
  int position = 0;
  for (const json& medium : media) {
    ReleaseMedium read;
    const json& at = member(medium, "position");
    // Without a position of its own a medium takes its place in the list: the second one gets 2.
    read.position = at.is_number_integer() ? at.get<int>() : position + 1;
    ++position;
    const json& discs = member(medium, "discs");
    if (discs.is_array()) {
      for (const json& disc : discs) read.discIds.push_back(text(disc, "id"));
    }
    const json& tracks = member(medium, "tracks");
    // Missing or null tracks make a medium with none; any other non-list refuses the whole
    // release.
    if (!tracks.is_null() && !tracks.is_array()) {
      error = "a medium whose tracks are not a list";
      return std::nullopt;
    }
    if (tracks.is_array()) {
      for (const json& track : tracks) {
        ReleaseTrack named{text(track, "title"), credit(track)};
        // A track without its own title takes its recording's, and one without a credit takes the
        // release's artist.
        if (named.title.empty()) named.title = text(member(track, "recording"), "title");
        if (named.artist.empty()) named.artist = release.artist;
        read.tracks.push_back(named);
      }
    }
    release.media.push_back(read);
  }
  return release;
}

// With exceptions turned off, bad JSON comes back as a discarded value. Valid JSON that is not an
// object, such as a bare list, is refused the same way.
std::optional<json> parsed(const std::string& body, std::string& error) {
  json value = json::parse(body, nullptr, false);
  if (value.is_discarded() || !value.is_object()) {
    error = "the answer is not JSON";
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<std::vector<Release>> readDiscIdAnswer(const std::string& body, std::string& error) {
  const std::optional<json> value = parsed(body, error);
  if (!value) return std::nullopt;
  const json& releases = member(*value, "releases");
  if (!releases.is_array()) {
    error = "the answer lists no releases";
    return std::nullopt;
  }
  std::vector<Release> read;
  for (const json& one : releases) {
    std::optional<Release> release = readRelease(one, error);
    // One release that cannot be read fails the whole answer, not just itself.
    if (!release) return std::nullopt;
    read.push_back(std::move(*release));
  }
  return read;
}

std::optional<Release> readReleaseAnswer(const std::string& body, std::string& error) {
  const std::optional<json> value = parsed(body, error);
  if (!value) return std::nullopt;
  return readRelease(*value, error);
}
