#include "platform/data_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/string_sink.h"
#include "support/test_support.h"

namespace {

TEST(ResolveDataFileName, FindsNamesWithoutRegardToAsciiCase) {
  test::TempDir dir;
  const test::WorkingDirectory inside(dir.path());
  std::filesystem::create_directories("Lists/sub");
  for (const char* file : {"mylist.txt", "Lists/sub/Tape.Txt", "CDDATA.TXT", "twice.txt", "Twice.txt",
                           "\x83\x61.txt"}) {
    dir.write(file, "a,b,1,c\n");
  }
  struct Case {
    const char* name;
    const char* opens;
  };
  const Case cases[] = {
      {"MYLIST.TXT", "mylist.txt"},
      {"mylist.txt", "mylist.txt"},
      {"CDDATA.TXT", "CDDATA.TXT"},
      {"LISTS/SUB/TAPE.TXT", "Lists/sub/Tape.Txt"},
      {"./LISTS/../MYLIST.TXT", "./Lists/../mylist.txt"},
      {"LISTS//SUB/TAPE.TXT", "Lists/sub/Tape.Txt"},
      {"TWICE.TXT", "Twice.txt"},  // 'T' sorts before 't'
      {"\x83\x61.TXT", "\x83\x61.txt"},
      {"\x83\x41.TXT", "\x83\x41.TXT"},  // other bytes are compared as they are
      {"NOSUCH.TXT", "NOSUCH.TXT"},
      {"LISTS/NOSUCH/TAPE.TXT", "LISTS/NOSUCH/TAPE.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolveDataFileName(c.name), c.opens) << c.name;
}

TEST(DataFile, OpensALowerCaseFileByItsUpperCaseName) {
  test::TempDir dir;
  const test::WorkingDirectory inside(dir.path());
  dir.write("cddata.txt", "x\r\ny");
  DataFile file;
  StringSink notes;
  ASSERT_EQ(file.open("CDDATA.TXT", InputEncoding::Auto, notes, "CDDATA.TXT"), DataFile::Open::Opened);
  DataFile::PieceBuffer piece{};
  EXPECT_EQ(file.readPiece(piece), DataFile::Read::Piece);
  EXPECT_STREQ(piece.data(), "x\n");
  EXPECT_EQ(file.readPiece(piece), DataFile::Read::Piece);
  EXPECT_STREQ(piece.data(), "y");
  EXPECT_EQ(file.readPiece(piece), DataFile::Read::End);
  EXPECT_TRUE(file.close());
}

}  // namespace
