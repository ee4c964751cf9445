// exported_libraries_absent.cpp - a build without libxml2 or SQLite: a
// library XML or a beets database is still known by its content, and says
// what its reading needs.
#include "import/beets_library.h"
#include "import/library_xml.h"

LibraryXml libraryXmlOf(std::string_view head) {
  if (head.find("<DJ_PLAYLISTS") != std::string_view::npos) return LibraryXml::DjCollection;
  if (head.find("<plist") != std::string_view::npos) return LibraryXml::PlayerLibrary;
  return LibraryXml::None;
}

std::vector<ImportedTrack> readLibraryXml(std::string_view, LibraryXml, const std::string&, const std::string& shown,
                                          ImportLog& log) {
  log.fault(shown, "a music library XML: this taplan-import was built without libxml2");
  return {};
}

bool isSqliteDatabase(std::string_view head) { return head.substr(0, 16) == std::string_view("SQLite format 3\0", 16); }

std::vector<BeetsTerm> parseBeetsQuery(const std::string&, std::string&) { return {}; }

std::vector<ImportedTrack> readBeetsLibrary(const std::string&, const std::string&, const std::string& shown,
                                            ImportLog& log) {
  log.fault(shown, "a beets library: this taplan-import was built without SQLite");
  return {};
}
