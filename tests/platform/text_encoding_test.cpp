#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <locale.h>

#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace {

using namespace std::string_literals;

// A mark decides alone, even when the bytes after it are not valid UTF-8. Without one, text counts
// as UTF-8 only if it is valid throughout and holds something beyond ASCII; empty and plain ASCII
// text fall to code page 932, and so does text with a single bad sequence.
TEST(DetectEncoding, ByteOrderMarkFirstThenStrictUtf8ThenCodePage932) {
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::size_t bomLength;
  };
  const Case cases[] = {
      {"empty", "", TextEncoding::Cp932, 0},
      {"ASCII only", "a,b,3:00\r\n", TextEncoding::Cp932, 0},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", TextEncoding::Utf8, 3},
      {"UTF-8 mark before ASCII", "\xEF\xBB\xBF" "a,b", TextEncoding::Utf8, 3},
      {"UTF-8 mark before bytes that are not UTF-8", "\xEF\xBB\xBF\x8A\xD4", TextEncoding::Utf8, 3},
      {"UTF-16 little-endian mark", "\xFF\xFE" "a\0"s, TextEncoding::Utf16Le, 2},
      {"UTF-16 big-endian mark", "\xFE\xFF" "\0a"s, TextEncoding::Utf16Be, 2},
      {"UTF-8 Japanese without a mark", "総時間,1:00\n", TextEncoding::Utf8, 0},
      {"Shift-JIS Japanese", test::sjis("総時間,1:00\n"), TextEncoding::Cp932, 0},
      // ﾃｩ in Shift-JIS is C3 A9, which is also é in UTF-8: the rule says UTF-8.
      {"Shift-JIS that is valid UTF-8", "\xC3\xA9", TextEncoding::Utf8, 0},
      {"UTF-8 with one overlong form", "総\xC0\xAE", TextEncoding::Cp932, 0},
      {"UTF-8 cut at the end", "総\xE6\x99", TextEncoding::Cp932, 0},
      {"a lone UTF-16 mark byte", "\xFF" "a", TextEncoding::Cp932, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EncodingGuess guess = detectEncoding(c.bytes);
    EXPECT_EQ(guess.encoding, c.encoding);
    EXPECT_EQ(guess.bomLength, c.bomLength);
  }
}

// Each refused form has a reason in its value: E0 9F BF would be U+07FF, which fits in two bytes,
// F0 8F BF BF would be U+FFFF, which fits in three, ED A0 80 would be the surrogate U+D800, and F4
// 90 80 80 would be U+110000, one past the highest.
TEST(IsValidUtf8, AcceptsOnlyShortestFormsOfScalarValues) {
  constexpr std::size_t valid = std::string::npos;
  struct Case {
    const char* name;
    std::string bytes;
    // Names the first byte of the bad sequence, not the byte at which it breaks: E7 B7 'a' gives
    // 0, and "ab" before a cut character gives 2.
    std::size_t badOffset;  // `valid` when the text is valid
  };
  const Case cases[] = {
      {"empty", "", valid},
      {"ASCII with a NUL", "a\0b"s, valid},
      {"two, three and four bytes", "é総😀", valid},
      {"last before the surrogates U+D7FF", "\xED\x9F\xBF", valid},
      {"first after the surrogates U+E000", "\xEE\x80\x80", valid},
      {"highest U+10FFFF", "\xF4\x8F\xBF\xBF", valid},
      {"above U+10FFFF", "ab\xF4\x90\x80\x80", 2},
      {"lead byte F5", "\xF5\x80\x80\x80", 0},
      {"overlong two bytes C0", "\xC0\x80", 0},
      {"overlong two bytes C1", "x\xC1\xBF", 1},
      {"overlong three bytes", "\xE0\x9F\xBF", 0},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0},
      {"high surrogate", "ok\xED\xA0\x80", 2},
      {"low surrogate", "\xED\xBF\xBF", 0},
      {"lone continuation byte", "総\x80総", 3},
      {"lead byte before ASCII", "\xE7" "abc", 0},
      {"bad third byte", "\xE7\xB7" "a", 0},
      {"cut at the end", "ab\xE7\xB7", 2},
      {"Shift-JIS kanji", "a\x91\x8D", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at npos, so for valid text the check below fails if any real offset is written.
    std::size_t offset = valid;
    EXPECT_EQ(isValidUtf8(c.bytes, &offset), c.badOffset == valid);
    EXPECT_EQ(offset, c.badOffset);
    // The offset argument may be left out, and the verdict must not depend on it.
    EXPECT_EQ(isValidUtf8(c.bytes), c.badOffset == valid);
  }
}

TEST(Utf8Survey, CountsCharactersAndBadRunsAcrossPieces) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    size_t multibyte, badRuns, firstBad;
    // Lines count from 1, so 0 is free to mean that no bad byte was found.
    long firstBadLine;
  };
  const size_t none = Utf8Survey::none;
  const Case cases[] = {
      {"ASCII only", {"abc\n", "def"}, 0, 0, none, 0},
      {"a character cut between pieces is whole", {"a\xE6", "\xAD", "\x8C\n"}, 1, 0, none, 0},
      {"one Latin-1 byte among UTF-8", {"\xE6\xAD\x8C\n", "Caf\xE9!\n\xE6\xAD\x8C"}, 2, 1, 7, 2},
      {"a run of bad bytes counts once", {"\xFF\xFE\x80"}, 0, 1, 0, 1},
      {"a surrogate is not UTF-8", {"\xED\xA0\x80"}, 0, 1, 0, 1},
      {"cut off at the end", {"ok\n\xE6\xAD"}, 0, 1, 3, 2},
      {"a lead byte before ASCII", {"\xE6" "a\xE6\xAD\x8C"}, 1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    Utf8Survey survey;
    for (const std::string& piece : c.pieces) survey.feed(piece);
    survey.finish();
    EXPECT_EQ(survey.multibyte(), c.multibyte) << c.name;
    EXPECT_EQ(survey.badRuns(), c.badRuns) << c.name;
    EXPECT_EQ(survey.firstBad(), c.firstBad) << c.name;
    EXPECT_EQ(survey.firstBadLine(), c.firstBadLine) << c.name;
  }
}

// A pair of surrogates makes one character: D83D and DE00 give 0x10000 + 0x3D * 0x400 + 0x200 =
// U+1F600. A high surrogate without a low one after it, or a low one alone, stops the decoding.
TEST(Utf16ToUtf8, DecodesBothByteOrdersAndRefusesBrokenUnits) {
  constexpr std::size_t valid = std::string::npos;
  struct Case {
    const char* name;
    std::string bytes;  // little-endian; the big-endian run swaps each pair
    std::string utf8;   // on failure, the text before the bad unit
    // Counted in bytes of the UTF-16 input, at the start of the bad unit. With two high surrogates
    // in a row the first is at fault, hence 0 and not 2.
    std::size_t badOffset;
  };
  const Case cases[] = {
      {"empty", "", "", valid},
      {"ASCII and NUL", "a\0\0\0\n\0"s, "a\0\n"s, valid},
      {"two and three byte forms", "\xE9\x00\xCF\x7D\x42\x66"s, "é総時", valid},
      {"a surrogate pair", "\x3D\xD8\x00\xDE"s, "😀", valid},
      {"odd length", "a\0b"s, "a", 2},
      {"high surrogate at the end", "a\0\x3D\xD8"s, "a", 2},
      {"high surrogate before a non-surrogate", "\x3D\xD8" "a\0"s, "", 0},
      {"two high surrogates", "\x3D\xD8\x3D\xD8\x00\xDE"s, "", 0},
      {"lone low surrogate", "a\0\x00\xDE"s, "a", 2},
  };
  for (const Case& c : cases) {
    for (const bool bigEndian : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (bigEndian ? ", big-endian" : ", little-endian"));
      std::string bytes = c.bytes;
      // The bound k + 1 leaves the last byte of an odd length where it is, so that case fails at
      // offset 2 in both byte orders.
      for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
        if (bigEndian) std::swap(bytes[k], bytes[k + 1]);
      }
      // Filled beforehand to show that the function replaces the string instead of appending to
      // it, even when the input is empty or fails at once.
      std::string out = "left over";
      std::size_t offset = valid;
      EXPECT_EQ(utf16ToUtf8(bytes, bigEndian, out, &offset), c.badOffset == valid);
      EXPECT_EQ(out, c.utf8);
      EXPECT_EQ(offset, c.badOffset);
    }
  }
}

// Expected bytes come from the code page 932 table, not from iconv.
TEST(Utf8ToCp932, ConvertsWithTheExtensionsAndReportsEverySubstitution) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string cp932;
    // Holds one entry for each character that was replaced, in text order. The wave dash and the
    // minus sign take the place of their look-alikes without an entry, whereas the micro sign's
    // change to Greek mu is reported.
    std::vector<Substitution> changes;
  };
  const Case cases[] = {
      {"ASCII with a NUL", "a?b\0~\\"s, "a?b\0~\\"s, {}},
      {"kanji and kana", "総時間かな", "\x91\x8D\x8E\x9E\x8A\xD4\x82\xA9\x82\xC8", {}},
      {"half-width katakana are one byte", "ﾃﾞｰﾀ", "\xC3\xDE\xB0\xC0", {}},
      {"IBM extension 髙", "髙橋", "\xFB\xFC\x8B\xB4", {}},
      {"NEC extension ①", "①", "\x87\x40", {}},
      {"fullwidth tilde U+FF5E", "～", "\x81\x60", {}},
      {"parallel U+2225", "∥", "\x81\x61", {}},
      {"wave dash U+301C takes the tilde's place", "〜", "\x81\x60", {}},
      {"minus sign U+2212", "−", "\x81\x7C", {}},
      {"note ♪ is in the table", "♪", "\x81\xF4", {}},
      {"é becomes e", "Motörhead", "Motorhead", {{"ö", "o"}}},
      {"ß becomes two letters", "Straße", "Strasse", {{"ß", "ss"}}},
      {"micro sign becomes Greek mu", "5µs", "5\x83\xCAs", {{"µ", "μ"}}},
      {"heart U+2665 is not in the table", "I♥NY", "I?NY", {{"♥", "?"}}},
      {"an emoji", "a😀b", "a?b", {{"😀", "?"}}},
      // ǅ transliterates to Dž, whose ž code page 932 lacks as well.
      {"a transliteration without a form of its own", "ǅ", "?", {{"ǅ", "?"}}},
      {"several, in order", "é総ü", "e\x91\x8Du", {{"é", "e"}, {"ü", "u"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Substitution> changes;
    EXPECT_EQ(utf8ToCp932(c.utf8, &changes), c.cp932);
    // ASSERT rather than EXPECT, because the loop below indexes both lists by the same k.
    ASSERT_EQ(changes.size(), c.changes.size());
    for (std::size_t k = 0; k < changes.size(); ++k) {
      EXPECT_EQ(changes[k].original, c.changes[k].original);
      EXPECT_EQ(changes[k].replacement, c.changes[k].replacement);
    }
    // Without the list the bytes must come out the same.
    EXPECT_EQ(utf8ToCp932(c.utf8), c.cp932);
  }
}

// E7 B7 is the beginning of a three-byte character, yet each of its bytes gets its own question
// mark and its own entry; together with FF that makes three.
TEST(Utf8ToCp932, BytesThatAreNotUtf8StandInOneByOne) {
  std::vector<Substitution> changes;
  EXPECT_EQ(utf8ToCp932("a\xE7\xB7" "b\xFF", &changes), "a??b?");
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].original, "\xE7");
  EXPECT_EQ(changes[2].original, "\xFF");
}

TEST(Utf8ToCp932, LeavesTheLocalesAsTheyWere) {
  // setlocale() with a null name only asks. The answer is copied because a later call may
  // overwrite the string it points to.
  const std::string global = setlocale(LC_ALL, nullptr);
  // uselocale() with 0 also only asks; LC_GLOBAL_LOCALE means that this thread has no locale of
  // its own, which the first half of the test relies on.
  ASSERT_EQ(uselocale(static_cast<locale_t>(0)), LC_GLOBAL_LOCALE);
  EXPECT_EQ(utf8ToCp932("é"), "e");
  EXPECT_EQ(uselocale(static_cast<locale_t>(0)), LC_GLOBAL_LOCALE);
  EXPECT_EQ(setlocale(LC_ALL, nullptr), global);

  // A thread that chose a locale of its own keeps it.
  const locale_t own = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  ASSERT_NE(own, static_cast<locale_t>(0));
  uselocale(own);
  EXPECT_EQ(utf8ToCp932("é"), "e");
  // uselocale() returns the locale it replaces, so this one call checks that the thread's own was
  // still in place and also takes it off. That must come before freelocale(), since a locale in
  // use must not be freed.
  EXPECT_EQ(uselocale(LC_GLOBAL_LOCALE), own);
  freelocale(own);
}

TEST(Utf8ToCp932, ConvertsInSeveralThreadsAtOnce) {
  const std::string text = "Motörhead 髙① 😀";
  const std::string expected = "Motorhead \xFB\xFC\x87\x40 ?";
  // Sized before the threads start and not resized after, so each thread can count in its own
  // element without a lock.
  std::vector<int> wrong(8, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < wrong.size(); ++t) {
    // t is captured by value because the loop goes on changing it. The rest is captured by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      for (int k = 0; k < 200; ++k) {
        std::vector<Substitution> changes;
        // Two substitutions are expected, for ö and the emoji; 髙 and ① have codes of their own.
        if (utf8ToCp932(text, &changes) != expected || changes.size() != 2) ++wrong[t];
      }
    });
  }
  // The counts are read only after every thread has ended.
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < wrong.size(); ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// Takes the whole text in one call, so a lead byte at the very end is marked without a separate
// finishing step. An unmapped pair gives a single U+FFFD, while after the lone byte FD the 'b'
// survives.
TEST(Cp932ToUtf8Text, ConvertsAndMarksWhatIsNotCodePage932) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string cp932;
    std::string utf8;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"extensions and half-width katakana", "\xFB\xFC\x87\x40\xB1", "髙①ｱ"},
      {"an unmapped pair", "a\x85\x40z", "a" + fffd + "z"},
      {"a lone byte", "\xFD" "b", fffd + "b"},
      {"a lead byte at the very end", "x\x8A", "x" + fffd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cp932ToUtf8(c.cp932), c.utf8);
  }
}

}  // namespace
