// data_format.h - the data file's format, in one place: the field limits, the
// reader's piece, the bytes that break a line into fields and comments, and
// the full-width forms that stand in for them inside a field. The reader, the
// listings, the data form and the importer's writer all take them from here.
#pragma once

#include <array>
#include <cstddef>

#include "platform/console.h"
#include "platform/data_file.h"

namespace data_format {

// The most bytes (code page 932) each field may hold.
inline constexpr std::size_t titleBytes = 26;
inline constexpr std::size_t artistBytes = 26;
inline constexpr std::size_t timeBytes = 8;
inline constexpr std::size_t releasedBytes = 10;

// A data file planned onto several tapes (--tapes) may hold this many tracks;
// one tape's plan holds maxTracks (tape_plan.h).
inline constexpr int maxListTracks = 999;

// The reader takes a line in pieces of at most this many bytes; a longer line
// goes on as a line of its own.
inline constexpr std::size_t pieceBytes = 127;
using PieceBuffer = std::array<char, pieceBytes + 1>;  // and the NUL

inline constexpr char commentByte = ';';
inline constexpr char fieldSeparator = ',';
inline constexpr char quoteByte = '"';

// What stands for the three syntax bytes inside a field: ， ； ＂.
struct FullWidthForm {
  char ascii;
  const char* cp932;
  const char* utf8;
};
inline constexpr std::array<FullWidthForm, 3> fullWidthForms{{
    {fieldSeparator, "\x81\x43", "\xEF\xBC\x8C"},
    {commentByte, "\x81\x47", "\xEF\xBC\x9B"},
    {quoteByte, "\x81\x68", "\xEF\xBC\x82"},
}};

// The syntax the data file's text conversion must keep out of fields.
inline constexpr LineSyntax lineSyntax{commentByte, fieldSeparator,
                                       {{{fullWidthForms[0].ascii, fullWidthForms[0].cp932},
                                         {fullWidthForms[1].ascii, fullWidthForms[1].cp932},
                                         {fullWidthForms[2].ascii, fullWidthForms[2].cp932}}}};

// How the data form writes a comment so that it reads back as one.
inline constexpr CommentForm commentForm{commentByte, pieceBytes};

}  // namespace data_format
