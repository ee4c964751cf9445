/*
 * Checks how a data file is opened, how its encoding is chosen under InputEncoding::Auto, and how
 * its text comes back piece by piece. Each test writes bytes into a temporary folder, opens them
 * through DataFile, then looks at unicode() and at the notes collected in a StringSink. The notes
 * matter as much as the verdict: a doubtful choice must be explained, and a plain one must leave
 * the sink empty.
 */
#include "platform/data_file.h"
#include "tracklist/data_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "platform/file_names.h"
#include "support/string_sink.h"
#include "support/test_support.h"

namespace {

TEST(DataFile, OpensALowerCaseFileByItsUpperCaseName) {
  test::TempDir dir;
  const test::WorkingDirectory inside(dir.path());
  // One CRLF line and a last line without an ending: the first piece comes back as "x\n", the
  // second as "y" with nothing added, and only then End.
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

// A file longer than what is read ahead: 64 MiB of ASCII, then one line of
// UTF-8 text (歌).
std::string longUtf8File() {
  // The first byte that is not ASCII lands at detectionLimit + 11, so looking at the first
  // detectionLimit bytes alone cannot settle the encoding.
  std::string text(DataFile::detectionLimit + 10, 'a');
  for (size_t i = 99; i < text.size(); i += 100) text[i] = '\n';
  return text + "\n\xE6\xAD\x8C,x,1,\n";
}

TEST(DataFile, ALongFileIsJudgedWhole) {
  test::TempDir dir;
  const std::string path = dir.write("LONG.TXT", longUtf8File());
  DataFile file;
  StringSink notes;
  ASSERT_EQ(file.open(path, InputEncoding::Auto, data_format::lineSyntax, notes, "LONG.TXT"), DataFile::Open::Opened);
  EXPECT_TRUE(file.unicode());
  EXPECT_EQ(notes.text, "");
}

TEST(DataFile, ALongPipeIsReadAsShiftJisAndSaysWhy) {
  test::TempDir dir;
  const std::string fifo = dir.path() + "/PIPE.TXT";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto oldPipe = signal(SIGPIPE, SIG_IGN);  // the reader closes before the writer is done
  // Opening a FIFO for writing blocks until a reader opens it, and the text is far larger than a
  // pipe holds, so the writer needs its own thread.
  std::thread writer([&fifo] {
    const std::string text = longUtf8File();
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    // A pipe may take only part of the text per write, so the loop goes on from done; once the
    // reader has closed, write fails and ends it.
    for (size_t done = 0; fd >= 0 && done < text.size();) {
      const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
      if (put <= 0) break;
      done += static_cast<size_t>(put);
    }
    if (fd >= 0) ::close(fd);
  });
  {
    DataFile file;
    StringSink notes;
    ASSERT_EQ(file.open(fifo, InputEncoding::Auto, data_format::lineSyntax, notes, "PIPE.TXT"), DataFile::Open::Opened);
    EXPECT_FALSE(file.unicode());
    EXPECT_EQ(notes.text, "taplan: PIPE.TXT: longer than the 64 MiB looked at, and cannot be looked at twice; they are "
                          "ASCII, yet the file is read as Shift-JIS; --encoding=utf-8 reads it as UTF-8\n");
    EXPECT_TRUE(file.close());
  }
  // Join only after the reader has closed, or the writer could stay blocked on a full pipe;
  // SIGPIPE stays ignored until then.
  writer.join();
  signal(SIGPIPE, oldPipe);
}

TEST(DataFile, AStrayByteInUtf8IsNamed) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::string text;
    std::string note;
  };
  const Case cases[] = {
      {"one Latin-1 byte", "\xE5\xA4\x8F,x,1,\nCaf\xE9,y,2,\n\xE6\x9C\x88,z,3,\n",
       "taplan: LIST.TXT:2: byte offset 12 is not UTF-8, though the file's other non-ASCII text is: the whole file "
       "is read as Shift-JIS; if it is UTF-8, correct that byte, or give --encoding=utf-8\n"},
      // As much UTF-8 as not, and no Shift-JIS either: 8F '"' is no character.
      {"one kanji beside one stray pair", "\"\xE5\xA4\x8F\",ABC\xC0\xAF,3:00,\n",
       "taplan: LIST.TXT:1: byte offset 9 is not UTF-8, though the file's other non-ASCII text is: the whole file "
       "is read as Shift-JIS; if it is UTF-8, correct that byte, or give --encoding=utf-8\n"},
      {"Shift-JIS text", test::sjis("夏の歌,星野,1,\n月の歌,鈴木,2,\n"), ""},
      // Half-width katakana whose first two bytes happen to be UTF-8's "±".
      {"Shift-JIS kana that looks like UTF-8 but for one byte", test::sjis("ﾂｱｰ,b,1,\n"), ""},
      // Shift-JIS whose titles happen to be UTF-8's bytes too, with the
      // importer's line that settles it: a Shift-JIS word, no stray byte.
      {"Shift-JIS that looks like UTF-8 but for one word",
       "\xE6\xAD\x8C\xE7\x89\x8B,\xE6\xAD\x8C\xE7\x89\x8B,1,\n\xE6\xAD\x8C\xE7\x89\x8B,\xE6\xAD\x8C\xE7\x89\x8B,2,\n; " +
           test::sjis("シフトJIS") + "\n",
       ""},
      {"ASCII", "a,b,1,\n", ""},
  };
  for (const Case& c : cases) {
    const std::string path = dir.write("LIST.TXT", c.text);
    DataFile file;
    StringSink notes;
    ASSERT_EQ(file.open(path, InputEncoding::Auto, data_format::lineSyntax, notes, "LIST.TXT"), DataFile::Open::Opened);
    // Holds for plain ASCII too: unicode() is false there, without a note.
    EXPECT_FALSE(file.unicode()) << c.name;
    EXPECT_EQ(notes.text, c.note) << c.name;
  }
}

}  // namespace
