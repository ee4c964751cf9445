// album_cover.h - the picture the list's ;@cover line names: a cover file in
// the album's folder (cover, folder or front, .jpg, .jpeg or .png, in any
// case), else the first JPEG or PNG the album's files embed. A picture that
// is no file yet is written beside the list as NAME.cover.jpg (or .png), or,
// for a list on standard output, into the cache folder by its content.
// Finds and places the picture; what the line says is track_sources.h's.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "import/audio_track.h"
#include "import/imported_track.h"

struct CoverPicture {
  std::string file;       // a picture already on disk; empty: `bytes` are to be written
  std::string bytes;      // an embedded (or downloaded) picture
  std::string from;       // the file it was found in or beside, for the log
  bool empty() const { return file.empty() && bytes.empty(); }
};

// "jpg" or "png" by the picture's first bytes; "" for any other.
std::string pictureExtension(const std::string& bytes);

// The folder's cover file (an absolute or relative path within it); "" for none.
std::string folderCoverFile(const std::string& folder);

// The album's picture, from its tracks in order: the first of their
// folders' cover files, else that of `albumFolder` (the folder holding a rip's
// Disc 1, Disc 2 folders), else the first picture a track's file embeds, of
// `tracks` or else of `others` (the album's tracks read but not kept); none
// found: empty.
CoverPicture albumCover(const std::vector<ImportedTrack>& tracks, const std::vector<ImportedTrack>& others = {},
                        const std::string& albumFolder = "");

// As the tracks are read, a folder's first picture is kept and the others
// let go: an album's files mostly embed the same one, and a thousand copies
// would hold the memory of a thousand.
class PictureThinner {
 public:
  // Whether a track of this file should read its picture: none kept for its folder yet.
  Picture wanted(const std::string& audioFile) const;
  void thin(ImportedTrack& track);

 private:
  std::set<std::string> folders_;  // those with a picture kept
};

// Where a picture's bytes go for a list written to `output`: beside it,
// its name without extension and ".cover.EXT" ("tape.txt": "tape.cover.jpg").
std::string coverBesideList(const std::string& output, const std::string& extension);

// For a list on standard output: CACHE/covers/HEX.EXT, HEX the bytes' hash;
// "" when there is no cache folder.
std::string coverInCache(const std::string& cacheFolder, const std::string& bytes, const std::string& extension);
