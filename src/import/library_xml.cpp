/*
 * Turns an exported XML music library into track records. The start of the file decides the
 * format, then the whole file is parsed and its root element goes to the reader for that format.
 * Both readers fill in raw text fields and pass each track they take through one shared check,
 * which logs and drops those without a usable length or name. With no playlist asked for, the
 * tracks come in document order; otherwise they follow the first playlist of that name. Elements
 * are handled by pointers into the parsed tree, so the tree has to outlive the reader's work.
 */
#include "import/library_xml.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

#include "import/field_fitting.h"
#include "import/xml_document.h"
#include "platform/message_catalogue.h"

namespace {

// --- What both share ---

// A file:// URL as a path: "file://localhost/a%20b.mp3" is "/a b.mp3". Other
// locations (a stream's http://) name no file.
std::string pathOfLocation(const std::string& location) {
  std::string rest;
  // The longer prefix is tried first, as the shorter one matches it too and would leave
  // "localhost/a.mp3". Cutting 16 characters stops just before the slash, so the path stays
  // absolute.
  if (location.rfind("file://localhost/", 0) == 0) rest = location.substr(16);
  else if (location.rfind("file://", 0) == 0) rest = location.substr(7);
  else return "";
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // Gives a hex digit's value, or -1 for any other character.
    const auto hex = [](char c) {
      return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    // A percent sign without two hex digits after it is kept as it stands, so "100%.mp3" survives.
    // Each escape is decoded once: "%2520" becomes "%20", not a space.
    if (rest[i] == '%' && i + 2 < rest.size() && hex(rest[i + 1]) >= 0 && hex(rest[i + 2]) >= 0) {
      path += static_cast<char>(hex(rest[i + 1]) * 16 + hex(rest[i + 2]));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  // A Windows library's "file://localhost/C:/Music/..." keeps its drive.
  if (path.size() > 3 && path[0] == '/' && path[2] == ':') path.erase(0, 1);
  // An escape of %00 puts a NUL into the path, where C file calls would cut it short, so such a
  // location counts as naming no file.
  return path.find('\0') == std::string::npos ? path : "";
}

// A length as written ("245", "245.3"), in milliseconds or in seconds, to
// whole seconds as every length the importer reads: to the nearest, a half up.
std::optional<int64_t> secondsOf(const std::string& text, bool milliseconds) {
  const char* end = text.data() + text.size();
  int64_t whole = 0;
  // Whole numbers are converted without going through floating point: "245300" milliseconds give
  // 245. The number must use up the entire text, so "245.3" falls through to the next attempt, as
  // does a negative number, which is refused there.
  if (const auto [ptr, ec] = std::from_chars(text.data(), end, whole); ec == std::errc() && ptr == end && whole >= 0) {
    return milliseconds ? roundedSeconds(whole) : whole;
  }
  double value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Written as !(value >= 0) so that a NaN, which from_chars accepts as text, is refused along
  // with negatives. The upper bound keeps the cast below within int64_t.
  if (text.empty() || ec != std::errc() || ptr != end || !(value >= 0) || value > 1e12) return std::nullopt;
  return static_cast<int64_t>(std::floor((milliseconds ? value / 1000 : value) + 0.5));
}

// A track of the library, checked: nothing (said why) when it cannot be one.
std::optional<ImportedTrack> checked(ImportedTrack track, const std::optional<int64_t>& seconds, const char* field,
                                     ImportLog& log) {
  // No value means that the field was missing, empty or not a plain number; the message is the
  // same for all of these.
  if (!seconds) {
    log.fault(track.source, inNotesLanguage("no %s: left out", field));
    return std::nullopt;
  }
  // The length is already rounded here, so 499 ms arrives as 0 and is dropped, while 500 ms
  // arrives as 1 and stays.
  if (*seconds == 0 || *seconds > longestTrackSeconds) {
    log.fault(track.source, *seconds == 0 ? "left out: shorter than half a second" : tooLongForADataFile(*seconds));
    return std::nullopt;
  }
  // A nameless track takes its file's name without the extension: "/m/Song.mp3" gives "Song". A
  // stream has no file path, so without a name it is dropped just below.
  if (track.title.empty()) track.title = std::filesystem::path(track.file).stem().string();
  if (track.title.empty()) {
    log.fault(track.source, "no name and no file: left out");
    return std::nullopt;
  }
  // The narrowing loses nothing, since the length was held to at most 5,999,999 seconds above.
  track.seconds = static_cast<int32_t>(*seconds);
  return track;
}

// Quotes the names for a message, as in 'A', 'B'. After ten it ends in an ellipsis, so that a
// library with hundreds of playlists still gives a readable line.
std::string listOf(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size() && i < 10; ++i) list += (i > 0 ? ", '" : "'") + names[i] + "'";
  if (names.size() > 10) list += ", ...";
  return list;
}

// --- The desktop player's library: a property list ---

// A <dict>'s value for `key`, or nothing: its children are <key>, value, ...
const XmlElement* valueOf(const XmlElement& dict, std::string_view key) {
  // Steps by pairs, so keys are looked for at even positions only, and a last key without a value
  // is never read past. The first match wins, and the result points into the dict's own tree.
  for (std::size_t i = 0; i + 1 < dict.children.size(); i += 2) {
    if (dict.children[i].name == "key" && dict.children[i].text == key) return &dict.children[i + 1];
  }
  return nullptr;
}

// A missing key and an empty value both come back as empty text, so callers treat them alike.
std::string textOf(const XmlElement& dict, std::string_view key) {
  const XmlElement* value = valueOf(dict, key);
  return value != nullptr ? value->text : "";
}

// Gathers every track unchecked first, then takes the wanted ones by ID. Faults about a track's
// length or name are thus logged only for tracks that the user asked for.
std::vector<ImportedTrack> readPlayerLibrary(const XmlElement& root, const std::string& playlist,
                                             const std::string& shown, ImportLog& log) {
  std::vector<ImportedTrack> tracks;
  const XmlElement* top = root.children.empty() ? nullptr : &root.children.front();
  const XmlElement* all = top != nullptr ? valueOf(*top, "Tracks") : nullptr;
  // Once this is passed, top is known not to be null, because Tracks was found inside it; the
  // Playlists lookup further down depends on that.
  if (all == nullptr || all->name != "dict") {
    log.fault(shown, "a library without its Tracks");
    return tracks;
  }
  // By Track ID, in the library's order.
  std::vector<std::string> order;
  std::map<std::string, std::pair<ImportedTrack, std::string>> byId;  // with its Total Time
  for (std::size_t i = 0; i + 1 < all->children.size(); i += 2) {
    const XmlElement& dict = all->children[i + 1];
    if (dict.name != "dict") continue;
    // The key before each track's dict is the ID that playlist items repeat as their Track ID.
    const std::string id = all->children[i].text;
    ImportedTrack track;
    track.source = inNotesLanguage("%s: track %s", shown.c_str(), id.c_str());
    track.title = textOf(dict, "Name");
    track.artist = textOf(dict, "Artist");
    track.date = releaseDate(textOf(dict, "Year"));
    track.file = pathOfLocation(textOf(dict, "Location"));
    const std::string disc = textOf(dict, "Disc Number");
    // When the text is empty or no number, from_chars leaves the disc at 0, which means untagged.
    std::from_chars(disc.data(), disc.data() + disc.size(), track.disc);
    byId[id] = {std::move(track), textOf(dict, "Total Time")};
    order.push_back(id);
  }
  // Works on a copy of the stored track and leaves the map as it was, since a playlist may name
  // the same track more than once.
  const auto take = [&](const std::string& id) {
    const auto found = byId.find(id);
    if (found == byId.end()) {
      log.fault(shown, inNotesLanguage("playlist '%s' names a track not in the library: '%s'", playlist.c_str(),
                                       id.c_str()));
      return;
    }
    const auto& [track, length] = found->second;
    if (std::optional<ImportedTrack> kept = checked(track, secondsOf(length, true), "Total Time", log)) {
      tracks.push_back(std::move(*kept));
    }
  };

  std::vector<std::string> names;
  const XmlElement* lists = valueOf(*top, "Playlists");
  const XmlElement* chosen = nullptr;
  if (lists != nullptr) {
    for (const XmlElement& list : lists->children) {
      if (list.name != "dict") continue;
      const std::string name = textOf(list, "Name");
      // Every name is collected, even after the match, for the messages that list what there is.
      names.push_back(name);
      if (!playlist.empty() && chosen == nullptr && name == playlist) chosen = &list;
    }
  }
  if (playlist.empty()) {
    if (!names.empty()) {
      log.note(shown,
               inNotesLanguage("the whole library read; --playlist=NAME reads one of %s", listOf(names).c_str()));
    }
    // Goes by the separate order list because the map sorts its IDs as text, which would put "10"
    // before "9".
    for (const std::string& id : order) take(id);
    return tracks;
  }
  if (chosen == nullptr) {
    log.fault(shown, names.empty() ? inNotesLanguage("no playlist '%s'", playlist.c_str())
                                  : inNotesLanguage("no playlist '%s'; there are %s", playlist.c_str(),
                                                    listOf(names).c_str()));
    return tracks;
  }
  // A playlist without any items gives an empty result and no message.
  if (const XmlElement* items = valueOf(*chosen, "Playlist Items")) {
    for (const XmlElement& item : items->children) {
      if (item.name == "dict") take(textOf(item, "Track ID"));
    }
  }
  return tracks;
}

// --- A DJ program's collection ---

const XmlElement* childNamed(const XmlElement& parent, std::string_view name) {
  // Looks at direct children only and returns the first of that name, or null.
  for (const XmlElement& child : parent.children) {
    if (child.name == name) return &child;
  }
  return nullptr;
}

// The playlist NODEs (Type 1) under `node`, depth first.
void playlistsIn(const XmlElement& node, std::vector<const XmlElement*>& found) {
  // A node is added before the ones inside it, so the list follows document order. Nodes of other
  // types are not added but are still searched for playlists nested in them.
  for (const XmlElement& child : node.children) {
    if (child.name != "NODE") continue;
    if (child.attribute("Type") == "1") found.push_back(&child);
    playlistsIn(child, found);
  }
}

// Finds the playlists first, as their names are needed whether or not one was asked for, then
// takes tracks straight from the collection's elements.
std::vector<ImportedTrack> readDjCollection(const XmlElement& root, const std::string& playlist,
                                            const std::string& shown, ImportLog& log) {
  std::vector<ImportedTrack> tracks;
  const XmlElement* collection = childNamed(root, "COLLECTION");
  if (collection == nullptr) {
    log.fault(shown, "a collection without its COLLECTION");
    return tracks;
  }
  const auto take = [&](const XmlElement& element) {
    ImportedTrack track;
    track.source = inNotesLanguage("%s: track %s", shown.c_str(), element.attribute("TrackID").c_str());
    track.title = element.attribute("Name");
    track.artist = element.attribute("Artist");
    track.date = releaseDate(element.attribute("Year"));
    track.file = pathOfLocation(element.attribute("Location"));
    // These lengths are in seconds, so "245" stays 245, where the player library's reader would
    // divide by 1000.
    if (std::optional<ImportedTrack> kept =
            checked(std::move(track), secondsOf(element.attribute("TotalTime"), false), "TotalTime", log)) {
      tracks.push_back(std::move(*kept));
    }
  };
  std::vector<const XmlElement*> lists;
  if (const XmlElement* playlists = childNamed(root, "PLAYLISTS")) playlistsIn(*playlists, lists);
  std::vector<std::string> names;
  const XmlElement* chosen = nullptr;
  for (const XmlElement* list : lists) {
    names.push_back(list->attribute("Name"));
    if (chosen == nullptr && !playlist.empty() && names.back() == playlist) chosen = list;
  }
  if (playlist.empty()) {
    if (!names.empty()) {
      log.note(shown,
               inNotesLanguage("the whole collection read; --playlist=NAME reads one of %s", listOf(names).c_str()));
    }
    for (const XmlElement& element : collection->children) {
      if (element.name == "TRACK") take(element);
    }
    return tracks;
  }
  if (chosen == nullptr) {
    log.fault(shown, names.empty() ? inNotesLanguage("no playlist '%s'", playlist.c_str())
                                  : inNotesLanguage("no playlist '%s'; there are %s", playlist.c_str(),
                                                    listOf(names).c_str()));
    return tracks;
  }
  // Its entries name a track by its TrackID (KeyType 0) or its Location (1).
  const bool byLocation = chosen->attribute("KeyType") == "1";
  // Maps the attribute this playlist's entries use to the track's element. If two tracks share a
  // value, emplace keeps the first. Locations are compared as written, still percent-encoded, so
  // both sides must spell them alike.
  std::map<std::string, const XmlElement*> index;
  for (const XmlElement& element : collection->children) {
    if (element.name == "TRACK") index.emplace(element.attribute(byLocation ? "Location" : "TrackID"), &element);
  }
  // Follows the playlist's own order and keeps repeats. An entry with no match is logged and
  // skipped, and the rest are still read.
  for (const XmlElement& entry : chosen->children) {
    if (entry.name != "TRACK") continue;
    const auto found = index.find(entry.attribute("Key"));
    if (found == index.end()) {
      log.fault(shown, inNotesLanguage("playlist '%s' names a track not in the collection: '%s'", playlist.c_str(),
                                       entry.attribute("Key").c_str()));
      continue;
    }
    take(*found->second);
  }
  return tracks;
}

}  // namespace

LibraryXml libraryXmlOf(std::string_view head) {
  // The XML declaration may stand anywhere in the head, so a byte-order mark before it does no
  // harm; without a declaration, the very first character must be '<'.
  if (head.find("<?xml") == std::string_view::npos && head.find('<') != 0) return LibraryXml::None;
  if (head.find("<DJ_PLAYLISTS") != std::string_view::npos) return LibraryXml::DjCollection;
  // A property list can hold anything, so the plist tag alone is not enough; a key typical of a
  // library must appear as well.
  if (head.find("<plist") != std::string_view::npos && head.find("<key>Tracks</key>") != std::string_view::npos) {
    return LibraryXml::PlayerLibrary;
  }
  // Covers a head that ends before the Tracks key is reached.
  if (head.find("<plist") != std::string_view::npos && head.find("<key>Major Version</key>") != std::string_view::npos) {
    return LibraryXml::PlayerLibrary;
  }
  return LibraryXml::None;
}

std::vector<ImportedTrack> readLibraryXml(std::string_view bytes, LibraryXml kind, const std::string& playlist,
                                          const std::string& shown, ImportLog& log) {
  std::string error;
  const std::optional<XmlElement> root = parseXml(bytes, error);
  if (!root) {
    log.fault(shown, "cannot read its XML: " + error);
    return {};
  }
  // Any kind other than DjCollection goes to the player's reader, None included, so callers should
  // settle the kind beforehand.
  if (kind == LibraryXml::DjCollection) return readDjCollection(*root, playlist, shown, log);
  return readPlayerLibrary(*root, playlist, shown, log);
}
