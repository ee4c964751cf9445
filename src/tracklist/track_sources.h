// track_sources.h - where each track of a data file came from, as the
// importer's source lines say: its audio file, a cue sheet's part of it, and
// the title and artist in full where the fields had to be cut, and the list's
// cover picture. Their form has this one home; the lines are comments, so a
// reader that knows nothing of them reads exactly the same tracks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_names.h"
#include "tracklist/track_pins.h"

// One track's source lines, read back or to be written.
struct ListedSource {
  std::string file;  // the audio file's path, as its bytes; relative: to the data file's folder
  std::optional<int64_t> startFrame, endFrame;  // a cue sheet's track: CD frames (1/75 s); no end: to the file's end
  std::string title, artist;                    // UTF-8, in full; empty: the field holds all of it
  // Read back: a ;@cue line that cannot be read (the file is then none: a part
  // that cannot be told is not the whole file either).
  bool cueUnreadable = false;
  bool empty() const { return file.empty() && title.empty() && artist.empty() && !cueUnreadable; }
};

// The side table beside the plan: one entry per entry position (0-based place
// among the data file's track lines), empty where the file says nothing.
struct TrackSources {
  std::string dataFile;  // the data file as it was opened
  std::vector<ListedSource> tracks;
  FileHome home;  // where relative files are taken from, as the reader found it
  std::vector<TrackPin> pins;  // the directive lines above each track: as long as tracks, or shorter
  // The heading of the data form (;A面, ;B面, ;未収録) each track stands under:
  // 'A', 'B', 'U', or 0 under none. As long as tracks.
  std::vector<char> written;
  // The album the list names (UTF-8): the name its album lines give, when
  // they give one and the same; "" for none, or for several albums.
  std::string album;
  // The album group of each track (--albums-whole): tracks of one number are
  // one group. A group starts at the importer's "; album N: ..." and "; disc N"
  // comments and at a hand-written ";@album NAME"; 0 before any. As long as
  // tracks; albumNames holds each group's name (UTF-8, "" for none), by number.
  std::vector<int> albums;
  std::vector<std::string> albumNames;
  // The ;@cover line's picture, as its bytes (relative: to folder()); empty:
  // none. The first such line of the list counts.
  std::string cover;
  const ListedSource* of(int entryPosition) const;
  // What the data form (-D) writes of these: the pins always; the source
  // lines, the album lines and the cover only when asked to keep them.
  TrackSources forDataForm(bool keepSources) const;
  // The folder relative files are taken from, with its '/', or "" for the
  // working folder: the data file's, unless the reader found it elsewhere.
  std::string folder() const;
  // The same as a note says it: "music/, where the data file is".
  std::string folderText() const;
};

namespace source_lines {

// Every line starts with this; the key follows ("file", "cue", "title",
// "artist"), then '+' for a line that goes on from the one before, then a blank.
inline constexpr std::string_view mark = ";@";

// The lines for a track (code page 932, no line break), each short enough to
// be one piece of the reader with its LF. Text with a code page 932 form
// stands as itself; every other byte, a control byte and '%' as %XX.
std::vector<std::string> linesFor(const ListedSource& source);

// The ;@cover lines naming `picture` (a path's bytes), in the same form; none
// for an empty one. They stand anywhere in the list, the importer's above the
// first track.
std::vector<std::string> coverLinesFor(const std::string& picture);

// Gathers the lines above a track line and hands them to the track.
class Collector {
 public:
  // A whole line as the reader got it (code page 932, no line break). True
  // when it is a source line or a pin's directive line, which is kept for
  // the next track.
  bool sourceLine(std::string_view line);
  // After sourceLine: true, once, when the line was a pin's directive that
  // could not be read (";@side C", ";@first now"), which is then a comment.
  bool takeUnreadDirective() {
    const bool unread = unreadDirective_;
    unreadDirective_ = false;
    return unread;
  }
  // A heading line of the data form: the tracks after it stand under it.
  void headingLine(char section) {
    otherLine();
    section_ = section;
  }
  // Any other line that is not a track's: what was gathered belongs to none.
  void otherLine() {
    pending_ = {};
    pendingPin_ = {};
    lastKey_.clear();
    cueUnreadable_ = false;
  }
  // The track line at `entryPosition` was read: what was gathered is its.
  void trackLine(int entryPosition, TrackSources& into);
  // The list's cover, once every line was read: the first ;@cover line's.
  const std::string& cover() const { return cover_; }

 private:
  ListedSource pending_;
  TrackPin pendingPin_;
  char section_ = 0;
  bool unreadDirective_ = false;
  std::string lastKey_;  // of the line before, for a '+' line
  bool cueUnreadable_ = false;
  std::string cover_;       // the first ;@cover, with its '+' lines
  bool coverRead_ = false;  // a ;@cover line came: later ones are not the list's
  bool coverOpen_ = false;  // the first is the one a '+' line would go on
};

}  // namespace source_lines
