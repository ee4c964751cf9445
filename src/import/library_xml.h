// library_xml.h - the music libraries other players export as XML: the desktop
// player's library (a property list: its Tracks, timed by Total Time in
// milliseconds, and its Playlists) and a DJ program's collection (TRACK
// elements timed by TotalTime in seconds, and PLAYLISTS of NODEs). Their file
// locations become the tracks' audio files, so source lines name them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/import_log.h"
#include "import/imported_track.h"

enum class LibraryXml { None, PlayerLibrary, DjCollection };

// Which one the start of a file shows, if either.
LibraryXml libraryXmlOf(std::string_view head);

// Its tracks: the playlist named `playlist`, or with none the whole library
// in its order (with a note naming the playlists there are).
std::vector<ImportedTrack> readLibraryXml(std::string_view bytes, LibraryXml kind, const std::string& playlist,
                                          const std::string& shown, ImportLog& log);
