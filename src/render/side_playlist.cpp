#include "render/side_playlist.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tracklist/time_text.h"

namespace {

std::string entryPath(const std::string& path, const std::filesystem::path& folder) {
  const std::filesystem::path file = std::filesystem::absolute(path).lexically_normal();
  const std::filesystem::path relative = file.lexically_relative(folder);
  // A line that begins with '#' is a comment to a player: "./#1 song.flac".
  if (!relative.empty() && *relative.begin() != "..") {
    const std::string text = relative.string();
    return text.front() == '#' ? "./" + text : text;
  }
  return file.string();
}

std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

std::string decimal(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

}  // namespace

std::string playlistText(const std::vector<PlaylistEntry>& entries, const std::string& folder) {
  std::filesystem::path base = std::filesystem::absolute(folder).lexically_normal();
  if (!base.has_filename()) base = base.parent_path();  // "out/" ends in an empty part
  std::string text = "#EXTM3U\n";
  for (const PlaylistEntry& entry : entries) {
    text += "#EXTINF:" + std::to_string(std::lround(entry.seconds)) + "," + oneLine(entry.title) + "\n";
    if (entry.fadeSeconds > 0) {
      text += "# fades out at " + clockText(std::llround(entry.seconds - entry.fadeSeconds)) + " and stops at " +
              clockText(std::llround(entry.seconds)) + ", the side's end\n";
    }
    // Players that know these play only the track's part of a cue sheet's image;
    // to others they are comments.
    if (entry.startSeconds >= 0) text += "#EXTVLCOPT:start-time=" + decimal(entry.startSeconds) + "\n";
    if (entry.endSeconds >= 0) text += "#EXTVLCOPT:stop-time=" + decimal(entry.endSeconds) + "\n";
    text += entryPath(entry.path, base) + "\n";
  }
  return text;
}
