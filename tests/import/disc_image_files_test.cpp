#include "import/disc_image_files.h"

#include <gtest/gtest.h>

namespace {

// A TOC's FILE statements however they are written: on a line of their own
// or after CD-Text on one line, with a byte offset, in MSF or samples, with
// or without a length; a data track's and a quoted word's are none.
TEST(TocPieces, EveryAudioFileStatementRead) {
  const std::string toc =
      "CD_DA\n// FILE \"comment.bin\" 0\n"
      "TRACK AUDIO CD_TEXT { LANGUAGE 0 { TITLE \"FILE\" } } FILE \"a.bin\" 0 01:02:03\n"
      "TRACK AUDIO\nAUDIOFILE \"b b.bin\" #4 588 1176\n"
      "TRACK MODE1\nDATAFILE \"data.bin\" 00:10:00\n"
      "TRACK AUDIO\nFILE \"c.bin\" 00:00:01\nSTART 00:02:00\n";
  struct Row {
    int track;
    const char* file;
    uint64_t offset;
    uint64_t start;
    int64_t length;  // -1: none
  };
  const Row rows[] = {
      {1, "a.bin", 0, 0, ((1 * 60 + 2) * 75 + 3) * 588},
      {2, "b b.bin", 4, 588, 1176},
      {4, "c.bin", 0, 588, -1},
  };
  const std::vector<TocPiece> pieces = tocPieces(toc);
  ASSERT_EQ(pieces.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].file);
    EXPECT_EQ(pieces[i].track, rows[i].track);
    EXPECT_EQ(pieces[i].file, rows[i].file);
    EXPECT_EQ(pieces[i].byteOffset, rows[i].offset);
    EXPECT_EQ(pieces[i].start, rows[i].start);
    EXPECT_EQ(pieces[i].length ? static_cast<int64_t>(*pieces[i].length) : -1, rows[i].length);
    if (pieces[i].length) {
      EXPECT_EQ(toc.substr(pieces[i].lengthBegin, pieces[i].lengthEnd - pieces[i].lengthBegin),
                i == 0 ? "01:02:03" : "1176");
    }
  }
  EXPECT_EQ(discImageFiles("rip/disc.toc", toc),
            (std::vector<std::string>{"rip/a.bin", "rip/b b.bin", "rip/data.bin", "rip/c.bin"}));
  EXPECT_EQ(discImageFiles("/x/Disc.CUE", "REM FILE \"no.bin\"\nCDTEXTFILE t.cdt\nfile \"/abs/a.bin\" BINARY\n"),
            (std::vector<std::string>{"/x/Disc.BIN", "/x/t.cdt", "/abs/a.bin"}));
}

}  // namespace
