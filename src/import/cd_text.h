// cd_text.h - CD-Text as text: the packs a drive returns (or a CD-Text file
// beside a cue sheet holds) decoded in the block's own character set, MS-JIS
// as code page 932; and the texts libcdio read from a sheet or TOC as Latin-1
// given back their real encoding. Plain text and bytes: no libcdio types.
#pragma once

#include <map>
#include <string>
#include <string_view>

struct DiscText {
  std::string title;  // UTF-8; empty when the disc has none
  std::string performer;
};

// The first block's titles and performers by track (0 for the disc). `packs`
// are 18-byte packs, with or without the 4-byte header a drive sends. Packs
// that fail their CRC are left out, as is the text they broke; packs out of
// order are read in their sequence. `note`, when given, says what was so
// (empty when nothing was).
std::map<int, DiscText> decodeCdTextPacks(std::string_view packs, std::string* note = nullptr);

// libcdio reads every text of a sheet or TOC file as Latin-1. Its bytes are
// UTF-8 when they read as UTF-8, Shift-JIS when they read as Shift-JIS and
// hold a lead byte Latin-1 text never has (0x81-0x9F), else Latin-1 after all.
std::string imageText(std::string_view latin1AsUtf8);

// The file a cue sheet's CDTEXTFILE line names, as written; empty for none.
std::string cdTextFileOf(std::string_view sheet);

// What a cue sheet's REM DATE line says (a ripper's release date, which no
// disc holds), as written; empty for none.
std::string remDateOf(std::string_view sheet);

// A cdrdao TOC as libcdio 2.1 can parse it: every brace on a line of its own
// (libcdio passes over a CD_TEXT block on one line), without the entries of a
// LANGUAGE_MAP block written over several lines, as cdrdao writes it ("0 : EN"
// reads to libcdio as an unknown word). Empty when the TOC needs no change.
std::string tocForLibcdio(std::string_view toc);
