/*
 * Checks how CD-Text packs and the text of disc image sheets become titles, performers, file names
 * and dates. The pack tests build their input with test::cdTextPacks, spoil it where a case needs
 * that, and compare the map of tracks (0 is the disc itself) that decodeCdTextPacks returns. The
 * sheet tests hand text to the smaller helpers. All but the random-bytes test walk a table of
 * cases, with SCOPED_TRACE showing which row failed.
 */
#include "import/cd_text.h"

#include <gtest/gtest.h>

#include <random>

#include "import/disc_images.h"
#include "platform/text_encoding.h"
#include "support/test_support.h"

namespace {

// Bytes as libcdio gives a sheet's text back: each byte read as Latin-1.
std::string readAsLatin1(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      // From 0x80 up a byte becomes two UTF-8 bytes, its top two bits in the first and the low six
      // in the second: 0xE9 gives 0xC3 0xA9, which is é.
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

TEST(CdTextPacks, EachBlockInItsOwnCharacterSet) {
  // At 45 bytes it needs at least four packs, so the decoder must join text across several pack
  // boundaries.
  const std::string longTitle = "A title longer than two packs of twelve bytes";
  struct Case {
    const char* name;
    std::string packs;
    std::map<int, std::pair<std::string, std::string>> expected;  // track: title, performer
  };
  const std::string latin1 =
      test::cdTextPacks({"Disc", "Caf\xE9 One", "\t", longTitle}, {"Band", "", "Guest", ""}, 0x00);
  const std::string msJis = test::cdTextPacks({test::sjis("アルバム①"), test::sjis("夏の歌ソ"), test::sjis("表～二")},
                                              {test::sjis("歌手"), "", test::sjis("別人")}, 0x80);
  // The header's first two bytes are a length, high byte first, counting the two zero bytes after
  // it as well as the packs, hence the + 2: five packs of 18 bytes would give 92, sent as 00 5C 00
  // 00.
  const Case cases[] = {
      {"Latin-1, a TAB for the title before",
       latin1,
       {{0, {"Disc", "Band"}}, {1, {"Café One", ""}}, {2, {"Café One", "Guest"}}, {3, {longTitle, ""}}}},
      {"MS-JIS, with characters only code page 932 has",
       msJis,
       {{0, {"アルバム①", "歌手"}}, {1, {"夏の歌ソ", ""}}, {2, {"表～二", "別人"}}}},
      {"as a drive replies, after a 4-byte header",
       std::string{static_cast<char>((msJis.size() + 2) >> 8), static_cast<char>((msJis.size() + 2) & 0xFF), 0, 0} +
           msJis,
       {{0, {"アルバム①", "歌手"}}, {1, {"夏の歌ソ", ""}}, {2, {"表～二", "別人"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::map<int, DiscText> texts = decodeCdTextPacks(c.packs);
    ASSERT_EQ(texts.size(), c.expected.size());
    for (const auto& [track, text] : c.expected) {
      SCOPED_TRACE(track);
      ASSERT_TRUE(texts.count(track));
      EXPECT_EQ(texts.at(track).title, text.first);
      EXPECT_EQ(texts.at(track).performer, text.second);
    }
  }
  EXPECT_TRUE(decodeCdTextPacks("").empty());
  EXPECT_TRUE(decodeCdTextPacks("short").empty());
}

// Packs that fail their CRC, a pack cut short, packs out of order: no title
// is ever garbled; what survives is what the disc says, and the note says
// what was wrong. A drive that gives no CRCs at all is not doubted.
TEST(CdTextPacks, BadPacksAreDroppedNotMisread) {
  const std::vector<std::string> titles = {"The Album Title", "First Track Title", "Second", "Third Of Three"};
  const std::vector<std::string> performers = {"The Band", "", "A Guest Singer", ""};
  const std::string good = test::cdTextPacks(titles, performers, 0x00);
  const std::size_t packs = good.size() / 18;
  auto corrupt = [&](std::size_t pack) {
    std::string bytes = good;
    // Flips one bit in the pack's third text byte and leaves the CRC as it was. In pack 1 that is
    // the album title's last letter, so a decoder that ignored the CRC would return "The Album
    // TitlE".
    bytes[pack * 18 + 6] ^= 0x20;
    return bytes;
  };
  auto swapped = [&](std::size_t a, std::size_t b) {
    std::string bytes = good;
    // All 18 bytes move, CRC included, so both packs still pass their check and only their order
    // is wrong.
    for (std::size_t i = 0; i < 18; ++i) std::swap(bytes[a * 18 + i], bytes[b * 18 + i]);
    return bytes;
  };
  std::string noCrcs = good;
  for (std::size_t k = 0; k < packs; ++k) noCrcs[k * 18 + 16] = noCrcs[k * 18 + 17] = '\0';
  struct Case {
    const char* name;
    std::string packs;
    std::size_t texts;  // how many of the disc's eight texts are read
    const char* note;
  };
  // Texts run on from pack to pack, so one lost pack can cost two of them. Pack 1 holds title
  // bytes 12 to 23, the end of the album title and the start of the first track's, so 6 falls to
  // 4. The cut at 2 * 18 + 5 leaves 24 whole text bytes: the album title and its closing zero take
  // 16, and the next title is unfinished, so 1 is left.
  const Case cases[] = {
      {"all good", good, 6, ""},
      {"no CRCs given", noCrcs, 6, ""},
      {"the second title pack fails its CRC", corrupt(1), 4, "1 of "},
      {"the first performer pack fails its CRC", corrupt(5), 4, "CD-Text packs fail their CRC: left out"},
      {"cut within its last pack", good.substr(0, good.size() - 7), 6, "ends within a pack"},
      {"cut within a title pack", good.substr(0, 2 * 18 + 5), 1, "ends within a pack"},
      {"two packs swapped", swapped(1, 3), 6, "out of order: read in their sequence"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string note;
    const std::map<int, DiscText> texts = decodeCdTextPacks(c.packs, &note);
    // Empty texts are not counted, so a full reading gives four titles and two performers: 6.
    std::size_t read = 0;
    for (const auto& [track, text] : texts) {
      SCOPED_TRACE(track);
      ASSERT_LT(static_cast<std::size_t>(track), titles.size());
      const auto t = static_cast<std::size_t>(track);
      if (!text.title.empty()) {
        EXPECT_EQ(text.title, titles[t]);
        ++read;
      }
      if (!text.performer.empty()) {
        EXPECT_EQ(text.performer, performers[t]);
        ++read;
      }
    }
    EXPECT_EQ(read, c.texts);
    if (*c.note == '\0') {
      EXPECT_EQ(note, "");
    } else {
      EXPECT_NE(note.find(c.note), std::string::npos) << note;
    }
  }
}

// What a drive returns is outside input: packs of any bytes, cut anywhere,
// are decoded without a fault of the decoder's own (the sanitizers watch).
TEST(CdTextPacks, AnyBytesAreDecodedSafely) {
  std::mt19937 random(1975);
  for (int n = 0; n < 5000; ++n) {
    std::string packs(random() % 200, '\0');
    // One byte in four is forced into 0x80 to 0x8F, the range of CD-Text pack types, so about 30%
    // of packs start with a plausible type instead of 1 in 16.
    for (char& c : packs) c = static_cast<char>(random() % 4 == 0 ? 0x80 + random() % 16 : random() % 256);
    for (const auto& [track, text] : decodeCdTextPacks(packs)) {
      EXPECT_TRUE(isValidUtf8(text.title) && isValidUtf8(text.performer)) << track;
    }
  }
}

TEST(ImageText, SheetBytesGetTheirRealEncodingBack) {
  struct Case {
    const char* name;
    std::string fromLibcdio;
    std::string expected;
  };
  // The bytes B1 B2 are also valid Shift-JIS, but half-width katakana alone is too weak a sign, so
  // Latin-1 wins. 夏 lies above U+00FF and cannot have come from a single byte, so it must come
  // back unchanged.
  const Case cases[] = {
      {"ASCII", "Plain", "Plain"},
      {"UTF-8 bytes", readAsLatin1("Café 夏"), "Café 夏"},
      {"Shift-JIS bytes", readAsLatin1(test::sjis("夏の歌ソ")), "夏の歌ソ"},
      {"half-width katakana alone read as Latin-1", readAsLatin1("\xB1\xB2"), "±²"},
      {"Latin-1 bytes", readAsLatin1("Caf\xE9"), "Café"},
      {"beyond Latin-1: not read as Latin-1", "夏", "夏"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(imageText(c.fromLibcdio), c.expected);
  }
}

TEST(SheetLines, CdTextFileAndDateNamedByTheSheet) {
  struct Case {
    const char* sheet;
    const char* file;
    const char* date;
  };
  const Case cases[] = {
      {"CDTEXTFILE \"disc.cdt\"\nREM DATE 1999\nFILE \"a.bin\" BINARY\n", "disc.cdt", "1999"},
      {"REM x\r\n  cdtextfile plain.cdt  \r\n  rem date \"2001-02-03\"\r\n", "plain.cdt", "2001-02-03"},
      {"CDTEXTFILES \"no.cdt\"\nREM DATES 1999\n", "", ""},
      {"FILE \"a.bin\" BINARY\n", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    EXPECT_EQ(cdTextFileOf(c.sheet), c.file);
    EXPECT_EQ(remDateOf(c.sheet), c.date);
  }
}

TEST(TocForLibcdio, LanguageMapEntriesLeftOut) {
  struct Case {
    const char* toc;
    const char* expected;
  };
  // The map's braces stay and only its entries go. Braces inside quotes or after // are text and
  // must not split a line. A sheet without a CD_TEXT block gives an empty string, not a copy.
  const Case cases[] = {
      {"CD_TEXT {\n  LANGUAGE_MAP {\n    0 : EN\n    1: 9\n  }\n  LANGUAGE 0 {\n",
       "CD_TEXT {\n  LANGUAGE_MAP {\n  }\n  LANGUAGE 0 {\n"},
      {"CD_TEXT {\n  LANGUAGE_MAP { 0 : EN }\n", "CD_TEXT {\n  LANGUAGE_MAP {\n}\n"},
      {"CD_TEXT { LANGUAGE 0 { TITLE \"a { b }\" PERFORMER \"c\" } } // a { comment }\nFILE \"x\" 0",
       "CD_TEXT {\nLANGUAGE 0 {\nTITLE \"a { b }\"\nPERFORMER \"c\" \n}\n}\n// a { comment }\nFILE \"x\" 0"},
      {"TRACK AUDIO\nFILE \"a.bin\" 0 01:00:00\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toc);
    EXPECT_EQ(tocForLibcdio(c.toc), c.expected);
  }
}

}  // namespace
