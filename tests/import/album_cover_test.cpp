// The list's cover: which picture taplan-import names on its ;@cover line,
// and where a picture that is no file yet is written. The audio and the
// pictures are made here with sox, flac, metaflac, lame, oggenc, vorbiscomment,
// opusenc and cjpeg.
#include "import/album_cover.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/test_pictures.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, since the iterators on a failed stream
// are at the end at once; checks on contents therefore compare with text known not to be empty, or
// look for a path first. Binary mode keeps CR LF as the tool wrote it.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The exit code and both streams of one run, kept apart so that a test can ask for silence on the
// error stream as well as for code 0.
struct Imported {
  int code;
  std::string out, err;
};

// The real taplan-import in `dir`, its cache in dir/cache.
Imported importIn(const std::string& dir, const std::string& args) {
  // The semicolon before the echo makes the exit code get written for failed runs too. `args` goes
  // in unquoted, so the shell splits it into words, and a path with a space needs its own quotes.
  test::shell("cd '" + dir + "' && XDG_CACHE_HOME='" + dir + "/cache' '" + TAPLAN_IMPORT_EXE + "' " + args +
              " > run.out 2> run.err; echo $? > run.code");
  // stoi stops at the newline echo leaves and throws on an empty text, so a run that left no code
  // fails the test instead of passing as 0.
  return {std::stoi(fileText(dir + "/run.code")), fileText(dir + "/run.out"), fileText(dir + "/run.err")};
}

// The ;@cover line's path, "" for none.
std::string coverLine(const std::string& list) {
  const std::size_t at = list.find(";@cover ");
  if (at == std::string::npos) return "";
  const std::size_t end = list.find_first_of("\r\n", at);
  // 8 is the length of ";@cover ". With ";@cover tape.cover.jpg" at the start of the list, at is 0
  // and end is 22, so 14 characters are taken. On a last line without a line end, end is npos and
  // substr stops at the end of the text.
  return list.substr(at + 8, end - at - 8);
}

// An album folder of two tracks made from one tone, in `format`: "flac",
// "mp3", "ogg"; with `picture` (a file) embedded in the second only, as a
// picture that is in one file of an album is still the album's; also "opus".
bool makeAlbum(const std::string& folder, const std::string& format, const std::string& picture) {
  fs::create_directories(folder);
  const std::string f = "'" + folder + "'";
  // Steps are joined by && so that one failing tool fails the whole chain, and the callers'
  // ASSERT_TRUE stops the test there.
  std::string make = "cd " + f + " && sox -n -r 44100 -c 2 -b 16 t.wav synth 2 sine 440 && ";
  if (format == "flac") {
    make += "flac -s t.wav -o 1.flac && flac -s t.wav -o 2.flac";
    if (!picture.empty()) make += " && metaflac --import-picture-from='" + picture + "' 2.flac";
  } else if (format == "mp3") {
    // An empty `picture` drops the option altogether, leaving two tracks with no picture.
    make += "lame --quiet t.wav 1.mp3 && lame --quiet " + (picture.empty() ? "" : "--ti '" + picture + "' ") + "t.wav 2.mp3";
  } else if (format == "opus") {
    make += "opusenc --quiet t.wav 1.opus && opusenc --quiet " + (picture.empty() ? "" : "--picture '" + picture + "' ") +
            "t.wav 2.opus";
  } else {
    make += "oggenc -Q t.wav -o 1.ogg && oggenc -Q t.wav -o 2.ogg";
    // The block is packed by hand: type 3 (front cover), the MIME type with its length, then six
    // big-endian numbers, of which the first five (description length, width, height, depth,
    // colours) are 0 and the last is the data's length. The MIME type is fixed as image/jpeg, so
    // only a JPEG fits this format here.
    if (!picture.empty()) {
      // METADATA_BLOCK_PICTURE: a FLAC picture block, base64, as a comment.
      make += " && vorbiscomment -a -t \"METADATA_BLOCK_PICTURE=$(python3 -c \"import base64, struct, sys; d = open(sys.argv[1], 'rb').read(); m = b'image/jpeg'; print(base64.b64encode(struct.pack('>II', 3, len(m)) + m + struct.pack('>IIIIII', 0, 0, 0, 0, 0, len(d)) + d).decode())\" '" +
              picture + "')\" 2.ogg";
    }
  }
  // The tone's WAV is removed so that the folder holds just the two encoded tracks.
  return test::shell(make + " && rm t.wav");
}

TEST(AlbumCover, ThePictureTheAlbumsFilesEmbedIsWrittenBesideTheList) {
  const test::TempDir dir;
  const std::string jpeg = dir.path() + "/red.jpg";
  const std::string png = dir.path() + "/blue.png";
  ASSERT_TRUE(test::makePicture(jpeg, 40, 30, "jpg", {200, 30, 30}));
  ASSERT_TRUE(test::makePicture(png, 20, 20, "png", {30, 30, 200}));
  struct Row {
    const char* name;
    const char* format;
    std::string picture;
    const char* written;  // beside tape.txt
  };
  const Row rows[] = {
      {"FLAC PICTURE", "flac", jpeg, "tape.cover.jpg"},
      {"a PNG in FLAC", "flac", png, "tape.cover.png"},
      {"ID3v2 APIC", "mp3", jpeg, "tape.cover.jpg"},
      {"Vorbis METADATA_BLOCK_PICTURE", "ogg", jpeg, "tape.cover.jpg"},
      {"Opus METADATA_BLOCK_PICTURE", "opus", png, "tape.cover.png"},
      {"none", "flac", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh folder for each row, or a picture written for an earlier row would still be there
    // for the "none" row to find.
    const test::TempDir run;
    ASSERT_TRUE(makeAlbum(run.path() + "/album", row.format, row.picture));
    const Imported r = importIn(run.path(), "album -o tape.txt");
    ASSERT_EQ(r.code, 0) << r.err;
    // Silence is asked of the "none" row too: an album without a picture is no cause for a
    // message.
    EXPECT_EQ(r.err, "");
    const std::string list = fileText(run.path() + "/tape.txt");
    EXPECT_EQ(coverLine(list), row.written) << list;
    if (row.picture.empty()) {
      EXPECT_FALSE(fs::exists(run.path() + "/tape.cover.jpg"));
      continue;
    }
    // The very bytes embedded, above the first track.
    EXPECT_EQ(fileText(run.path() + "/" + row.written), fileText(row.picture));
    EXPECT_LT(list.find(";@cover"), list.find(";@file"));
  }
}

TEST(AlbumCover, AFoldersCoverFileIsNamedWhereItIsBeforeAnyEmbedded) {
  const test::TempDir dir;
  const std::string jpeg = dir.path() + "/red.jpg";
  ASSERT_TRUE(test::makePicture(jpeg, 40, 30, "jpg", {200, 30, 30}));
  struct Row {
    const char* name;
    std::vector<const char*> files;  // in the album's folder
    const char* named;               // the ;@cover line's
  };
  // The name counts before the extension: cover.png wins over folder.jpg and front.jpg, and jpg
  // wins over png only between files of the same name.
  const Row rows[] = {
      {"cover.jpg", {"cover.jpg"}, "album/cover.jpg"},
      {"in any case", {"Folder.JPG"}, "album/Folder.JPG"},
      {"front.png", {"front.png"}, "album/front.png"},
      {"cover before folder before front", {"front.jpg", "folder.jpg", "cover.png"}, "album/cover.png"},
      {"jpg before png", {"cover.png", "cover.jpg"}, "album/cover.jpg"},
      {"another name is none: the embedded one", {"back.jpg"}, "tape.cover.jpg"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const test::TempDir run;
    ASSERT_TRUE(makeAlbum(run.path() + "/album", "flac", jpeg));
    // The same JPEG is copied under every name, even the .png ones, so these rows test the choice
    // by name and not by content.
    for (const char* file : row.files) fs::copy_file(jpeg, run.path() + "/album/" + file);
    const Imported r = importIn(run.path(), "album -o tape.txt");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(coverLine(fileText(run.path() + "/tape.txt")), row.named);
    // The embedded picture is written out exactly when no cover file was chosen; a named file
    // stays where it is, with no copy beside the list.
    EXPECT_EQ(fs::exists(run.path() + "/tape.cover.jpg"), std::string(row.named) == "tape.cover.jpg");
  }
}

TEST(AlbumCover, WhereThePictureGoesAndWhenItIsNotWritten) {
  const test::TempDir dir;
  const std::string jpeg = dir.path() + "/red.jpg";
  ASSERT_TRUE(test::makePicture(jpeg, 40, 30, "jpg", {200, 30, 30}));
  const std::string picture = fileText(jpeg);

  {
    SCOPED_TRACE("standard output: the cache, by its content, named from the working folder");
    const test::TempDir run;
    ASSERT_TRUE(makeAlbum(run.path() + "/album", "flac", jpeg));
    const Imported r = importIn(run.path(), "album");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string path = coverLine(r.out);
    // rfind with position 0 matches only at the start, so this is a test for the prefix.
    EXPECT_EQ(path.rfind("cache/taplan/covers/", 0), 0u) << path;
    EXPECT_EQ(fileText(run.path() + "/" + path), picture);
    EXPECT_EQ(coverLine(importIn(run.path(), "album").out), path) << "the same picture, the same file";
    // A cache elsewhere is named by its absolute path.
    const test::TempDir elsewhere;
    // Run by hand because importIn always puts the cache inside the working folder, which gives a
    // relative path.
    test::shell("cd '" + run.path() + "' && XDG_CACHE_HOME='" + elsewhere.path() + "' '" + TAPLAN_IMPORT_EXE +
                "' album > far.out 2>&1");
    const std::string far = coverLine(fileText(run.path() + "/far.out"));
    EXPECT_EQ(far.rfind(elsewhere.path() + "/taplan/covers/", 0), 0u) << far;
    EXPECT_EQ(fileText(far), picture);
  }
  {
    SCOPED_TRACE("a file of the name already there: replaced only with --force");
    const test::TempDir run;
    ASSERT_TRUE(makeAlbum(run.path() + "/album", "flac", jpeg));
    run.write("tape.cover.jpg", "mine");
    const Imported kept = importIn(run.path(), "album -o tape.txt");
    // A cover that may not be written does not fail the import: the list is still made, only
    // without its cover line.
    EXPECT_EQ(kept.code, 0) << kept.err;
    EXPECT_NE(kept.err.find("tape.cover.jpg (exists; --force replaces it): the list names no cover"),
              std::string::npos)
        << kept.err;
    EXPECT_EQ(coverLine(fileText(run.path() + "/tape.txt")), "");
    EXPECT_EQ(fileText(run.path() + "/tape.cover.jpg"), "mine");
    // The run before left tape.txt behind, so -f is needed here for the list as well as for the
    // picture.
    const Imported forced = importIn(run.path(), "album -o tape.txt -f");
    EXPECT_EQ(forced.code, 0) << forced.err;
    EXPECT_EQ(coverLine(fileText(run.path() + "/tape.txt")), "tape.cover.jpg");
    EXPECT_EQ(fileText(run.path() + "/tape.cover.jpg"), picture);
    // Again without --force the list is refused, the picture standing as it is.
    EXPECT_EQ(importIn(run.path(), "album -o tape.txt").code, 5);
    EXPECT_EQ(fileText(run.path() + "/tape.cover.jpg"), picture);
  }
  {
    SCOPED_TRACE("a list refused writes no picture");
    const test::TempDir run;
    ASSERT_TRUE(makeAlbum(run.path() + "/album", "flac", jpeg));
    fs::create_directories(run.path() + "/out");
    // A folder where the list would go: refused before anything is read.
    fs::create_directories(run.path() + "/out/tape.txt");
    // Even -f cannot put a list in place of a folder. The picture would have gone beside the list,
    // in out.
    const Imported r = importIn(run.path(), "album -o out/tape.txt -f");
    EXPECT_EQ(r.code, 5) << r.err;
    EXPECT_FALSE(fs::exists(run.path() + "/out/tape.cover.jpg"));
  }
  {
    SCOPED_TRACE("the list never over the folder's cover file");
    const test::TempDir run;
    ASSERT_TRUE(makeAlbum(run.path() + "/album", "flac", ""));
    fs::copy_file(jpeg, run.path() + "/album/cover.jpg");
    // -f does not help when the output is the album's own cover file; its bytes must come through
    // unchanged.
    const Imported r = importIn(run.path(), "album -f -o album/cover.jpg");
    EXPECT_EQ(r.code, 5) << r.err;
    EXPECT_EQ(fileText(run.path() + "/album/cover.jpg"), picture);
  }
  {
    SCOPED_TRACE("a rip in Disc 1, Disc 2 folders: one album, its folder's cover file");
    const test::TempDir run;
    ASSERT_TRUE(makeAlbum(run.path() + "/rip/Disc 1", "flac", ""));
    ASSERT_TRUE(makeAlbum(run.path() + "/rip/Disc 2", "flac", ""));
    fs::copy_file(jpeg, run.path() + "/rip/Folder.jpg");
    const Imported r = importIn(run.path(), "-r rip -o tape.txt");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(coverLine(fileText(run.path() + "/tape.txt")), "rip/Folder.jpg");
  }
  {
    SCOPED_TRACE("two albums: no one cover");
    const test::TempDir run;
    // Both albums embed the same bytes, yet that does not make them share a cover.
    ASSERT_TRUE(makeAlbum(run.path() + "/one", "flac", jpeg));
    ASSERT_TRUE(makeAlbum(run.path() + "/two", "mp3", jpeg));
    const Imported r = importIn(run.path(), "one two -o tape.txt");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(coverLine(fileText(run.path() + "/tape.txt")), "");
    EXPECT_FALSE(fs::exists(run.path() + "/tape.cover.jpg"));
  }
  {
    SCOPED_TRACE("--tracks leaving out the track with the picture: still the album's");
    const test::TempDir run;
    ASSERT_TRUE(makeAlbum(run.path() + "/album", "flac", jpeg));
    // makeAlbum embeds the picture in the second track only, so 1-1 selects just the track without
    // one.
    const Imported r = importIn(run.path(), "album --tracks=1-1 -o tape.txt");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(coverLine(fileText(run.path() + "/tape.txt")), "tape.cover.jpg");
  }
}

TEST(AlbumCover, TheListReadsBackAndTheCoverLineIsAComment) {
  const test::TempDir run;
  const std::string jpeg = run.path() + "/red.jpg";
  ASSERT_TRUE(test::makePicture(jpeg, 40, 30, "jpg", {200, 30, 30}));
  ASSERT_TRUE(makeAlbum(run.path() + "/音楽", "flac", jpeg));
  fs::create_directories(run.path() + "/list");
  for (const char* sjis : {"", " --sjis"}) {
    SCOPED_TRACE(sjis);
    // -f is needed for the second pass, which meets the list and the picture of the first.
    ASSERT_EQ(importIn(run.path(), std::string("音楽 -f -o list/tape.txt") + sjis).code, 0);
    // The planner plans it without a note, as it did before the line.
    const test::ProcessRun plan = test::runProcess(TAPLAN_EXE, {"0", "0", "list/tape.txt"}, run.path());
    EXPECT_EQ(plan.code, 0) << plan.err;
    EXPECT_EQ(plan.err, "");
    // The path is relative to the list's folder, not the working folder: no "list/" in front,
    // although the run started one level up.
    EXPECT_EQ(coverLine(fileText(run.path() + "/list/tape.txt")), "tape.cover.jpg");
  }
}

}  // namespace
