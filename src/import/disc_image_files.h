// disc_image_files.h - the files a disc image is made of beside its sheet or
// TOC: a cue sheet's BIN (under the sheet's own name, as libcdio reads it, and
// as its FILE lines name it) and CDTEXTFILE, a TOC's FILE and DATAFILE. They
// are inputs of the run, never its output. Reads the text only; opens no image.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The files `text` (the sheet or TOC at `source`) names, resolved against its
// folder, in the order named; `source` itself is not among them.
std::vector<std::string> discImageFiles(const std::string& source, std::string_view text);

// The same, the text read from `source`; nothing for a drive or a file that
// cannot be read.
std::vector<std::string> discImageFiles(const std::string& source);

// One FILE (or AUDIOFILE) statement of a TOC's audio track: the piece of the
// file the track plays, in samples (1/44100 s; 588 to a CD frame).
struct TocPiece {
  int track = 0;  // counted from 1 in the order the TOC gives them
  std::string file;
  uint64_t byteOffset = 0;            // a #offset before the start
  uint64_t start = 0;
  std::optional<uint64_t> length;     // none: to the end of the file
  std::size_t lengthBegin = 0;        // where the length is written in the text
  std::size_t lengthEnd = 0;
};

// The pieces of the audio tracks of a TOC's text, files as written.
std::vector<TocPiece> tocPieces(std::string_view toc);
