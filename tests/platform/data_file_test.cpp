#include "platform/data_file.h"
#include "tracklist/data_format.h"

#include <gtest/gtest.h>

#include "platform/file_names.h"
#include "support/string_sink.h"
#include "support/test_support.h"

namespace {

TEST(DataFile, OpensALowerCaseFileByItsUpperCaseName) {
  test::TempDir dir;
  const test::WorkingDirectory inside(dir.path());
  dir.write("cddata.txt", "x\r\ny");
  DataFile file;
  StringSink notes;
  const std::string path = resolveDataFileName("CDDATA.TXT", "CDDATA.TXT");
  ASSERT_EQ(file.open(path, InputEncoding::Auto, data_format::lineSyntax, notes, "CDDATA.TXT"), DataFile::Open::Opened);
  data_format::PieceBuffer piece{};
  EXPECT_EQ(file.readPiece(piece), DataFile::Read::Piece);
  EXPECT_STREQ(piece.data(), "x\n");
  EXPECT_EQ(file.readPiece(piece), DataFile::Read::Piece);
  EXPECT_STREQ(piece.data(), "y");
  EXPECT_EQ(file.readPiece(piece), DataFile::Read::End);
  EXPECT_TRUE(file.close());
}

}  // namespace
