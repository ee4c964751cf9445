// release_lookup_absent.cpp - a build without libdiscid, libcurl or the JSON
// library: the lookup's options are refused before anything is read.
#include "import/release_lookup.h"

bool ReleaseLookup::builtIn() { return false; }

std::optional<int> releaseChosen(const std::string&, int) { return std::nullopt; }

ReleaseLookup::ReleaseLookup(LookupSettings settings, ReleaseChooser ask, ImportLog& log, std::ostream& errors)
    : settings_(std::move(settings)), ask_(std::move(ask)), log_(log), errors_(errors) {}

LookupStatus ReleaseLookup::nameDisc(const Disc&, const std::string&, std::span<ImportedTrack>,
                                     std::vector<std::string>&) {
  return LookupStatus::Kept;
}

std::string ReleaseLookup::frontCover() { return ""; }

LookupStatus ReleaseLookup::nameFromRelease(const std::string&, std::span<ImportedTrack>, std::vector<std::string>&) {
  return LookupStatus::Kept;
}
