// The rendered card read back with poppler-utils: page sizes, the embedded
// Japanese font, every title and time in side order, the sides' bars, the
// flap's note, the marks, and no ink past a panel's text area but theirs.
#include "card/card_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "card/card_fixtures.h"
#include "card/card_layout.h"
#include "support/pdf_tools.h"
#include "support/png_tools.h"
#include "support/test_support.h"

// Fontconfig 2.14 loses a few hundred bytes once, while it parses its XML
// configuration; the leak checker of the sanitizer build is told so. The
// library has no frame pointers, so only the slow unwinder sees the caller.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:FcInitLoadConfigAndFonts\n"; }

namespace {

constexpr double mm = pointsPerMm;

struct Plan {
  const char* name;
  CardContent content;
  bool flapWhole;  // the unrecorded list fits the flap
};

const std::vector<Plan>& plans() {
  static const std::vector<Plan> all = {
      {"30 tracks of 26-byte titles", test::fullPlan(), true},
      {"20 unrecorded", test::mostlyUnrecorded(), false},
      {"empty side B", test::emptySideB(), true},
      {"Japanese title", test::japaneseTitle(), true},
      {"measured tape with start times and a note", test::measuredTape(), true},
  };
  return all;
}

// Texts that wrap: pdftotext gives them back a line at a time.
const std::vector<Plan>& wrappedPlans() {
  static const std::vector<Plan> all = {
      {"one artist, long titles and a long album title", test::oneArtistAlbum(), true},
      {"long titles and artists", test::longTitles(), true},
  };
  return all;
}

CardPrint printOn(CardSheet sheet, int up = 1, CardFormat format = CardFormat::Pdf, int dpi = 300) {
  CardPrint print;
  print.sheet = sheet;
  print.up = up;
  print.format = format;
  print.dpi = dpi;
  return print;
}

class CardRendererTest : public testing::Test {
 protected:
  // The card's PDF in a file of the test's directory.
  std::string render(const CardContent& content, CardSheet sheet) {
    std::string pdf;
    std::string reason;
    EXPECT_TRUE(renderCardPdf(content, sheet, pdf, reason)) << reason;
    return dir.write("card" + std::to_string(count++) + ".pdf", pdf);
  }

  // The cards as `print` asks, in a file of the test's directory.
  std::string renderPrint(const std::vector<CardContent>& cards, const CardPrint& print,
                          const std::string& extension = "pdf") {
    std::string bytes;
    std::string reason;
    EXPECT_TRUE(renderCards(cards, print, bytes, reason)) << reason;
    return dir.write("cards" + std::to_string(count++) + "." + extension, bytes);
  }

  test::TempDir dir;
  int count = 0;
};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string unspaced(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
  return text;
}

std::string textIn(const std::string& pdf, const CardRect& r) {
  return test::pdfText(pdf, r.x, r.y, r.width, r.height);
}

TEST_F(CardRendererTest, PageIsTheCardOrA4ToATenthOfAMillimetre) {
  struct Row {
    CardSheet sheet;
    double width, height;  // mm
  };
  for (const Row& row :
       {Row{CardSheet::Card, 91.2, 101.6}, Row{CardSheet::A4, 210, 297}, Row{CardSheet::Letter, 215.9, 279.4}}) {
    SCOPED_TRACE(row.width);
    const test::CommandOutput info =
        test::runCommand("pdfinfo " + test::shellWord(render(test::fullPlan(), row.sheet)));
    ASSERT_EQ(info.status, 0);
    const std::size_t at = info.text.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info.text;
    double width = 0;
    double height = 0;
    std::string by;
    std::istringstream(info.text.substr(at + 10)) >> width >> by >> height;
    EXPECT_NEAR(width / mm, row.width, 0.05);
    EXPECT_NEAR(height / mm, row.height, 0.05);
    EXPECT_NE(info.text.find("Pages:           1\n"), std::string::npos) << info.text;
  }
}

TEST_F(CardRendererTest, JapaneseFontIsEmbedded) {
  const test::CommandOutput fonts =
      test::runCommand("pdffonts " + test::shellWord(render(test::japaneseTitle(), CardSheet::Card)));
  ASSERT_EQ(fonts.status, 0);
  bool embedded = false;
  for (const std::string& line : linesOf(fonts.text)) {
    if (line.find("IPAexGothic") == std::string::npos) continue;
    // name type... emb sub uni object ID: the type may hold blanks, so count from the end.
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    ASSERT_GE(words.size(), 6u) << line;
    EXPECT_EQ(words[words.size() - 5], "yes") << line;
    embedded = true;
  }
  EXPECT_TRUE(embedded) << fonts.text;
}

// The tape's line; each side's heading line with its total (its tape time),
// then each track's line with its start (when shown), its title and, after
// it, its time, in side order; a title on two lines goes on at the start of
// the next.
TEST_F(CardRendererTest, FrontPanelListsEveryTitleAndTimeInSideOrder) {
  std::vector<Plan> all = plans();
  all.insert(all.end(), wrappedPlans().begin(), wrappedPlans().end());
  for (const Plan& plan : all) {
    SCOPED_TRACE(plan.name);
    const CardContent& c = plan.content;
    const std::string pdf = render(c, CardSheet::Card);
    const std::vector<std::string> lines = linesOf(textIn(pdf, cardPage(CardSheet::Card).front));
    std::size_t next = 0;
    // The next line that holds the parts in this order.
    const auto holds = [](const std::string& line, const std::vector<std::string>& parts) {
      std::size_t at = 0;
      for (const std::string& part : parts) {
        at = line.find(part, at);
        if (at == std::string::npos) return false;
        at += part.size();
      }
      return true;
    };
    auto expectLine = [&](const std::vector<std::string>& parts) {
      while (next < lines.size() && !holds(lines[next], parts)) ++next;
      ASSERT_LT(next, lines.size()) << "no line with \"" << parts.front() << "\" and the rest in order";
      ++next;
    };
    // A row: its parts on one line; or, its text (the last part but the
    // time) on two, the first line holding the other parts and its start, the
    // next beginning with the rest.
    auto expectRow = [&](std::vector<std::string> parts) {
      const std::string text = unspaced(parts[parts.size() - 2]);
      const auto overTwo = [&](std::size_t i) {
        if (i + 1 == lines.size()) return false;
        const std::string second = unspaced(lines[i + 1]);
        for (std::size_t k = 1; k < text.size(); ++k) {
          if (second.compare(0, text.size() - k, text, k) != 0) continue;
          std::vector<std::string> first;
          for (const std::string& part : parts) first.push_back(unspaced(part));
          first[first.size() - 2] = text.substr(0, k);
          if (holds(unspaced(lines[i]), first)) return true;
        }
        return false;
      };
      for (; next < lines.size(); ++next) {
        if (holds(lines[next], parts)) break;
        if (overTwo(next)) {
          ++next;
          break;
        }
      }
      ASSERT_LT(next, lines.size()) << "no row with \"" << text << "\" and the rest in order";
      ++next;
    };
    expectRow({c.title, ""});
    expectLine({tapeLine(c.tape, c.targetSeconds, std::max(sideTotal(c.sideA, c.tape), sideTotal(c.sideB, c.tape)))});
    for (const auto& [heading, side] : {std::pair{"A面", &c.sideA}, std::pair{"B面", &c.sideB}}) {
      expectLine({heading, clockText(sideTotal(*side, c.tape))});
      const std::vector<int64_t> starts = startTimes(*side, c.tape);
      for (std::size_t i = 0; i < side->size(); ++i) {
        const CardTrack& t = (*side)[i];
        if (c.startTimes) expectRow({clockText(starts[i]), t.title, clockText(t.seconds)});
        else expectRow({t.title, clockText(t.seconds)});
      }
    }
    EXPECT_EQ(textIn(pdf, cardPage(CardSheet::Card).front).find("目標"), std::string::npos)
        << "the planning target is no part of the card";
  }
}

// The measured tape's sides, worked by hand: 5 + 13:18 + 2 × 3 = 13:29 and
// 5 + 7:28 + 3 = 7:36.
TEST_F(CardRendererTest, TheTapeLineNamesTheTapeAndTheTotalsAreTapeTimes) {
  struct Row {
    const char* name;
    TapeModel tape;
    const char* tapeLine;
    const char *totalA, *totalB;
  };
  const std::vector<Row> rows = {
      {"a measured C-60 is a C-60", {60, 32 * 60 + 9, 5, 3, 10}, "C-60", "13:29", "7:36"},
      {"a side alone shows its length", {0, 32 * 60 + 9, 5, 3, 10}, "片面 32:09", "13:29", "7:36"},
      {"no model: the music, the shortest tape on sale for the target", {}, "C-40", "13:18", "7:28"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CardContent c = test::measuredTape();
    c.tape = row.tape;
    c.targetSeconds = 20 * 60;
    const std::vector<std::string> lines =
        linesOf(textIn(render(c, CardSheet::Card), cardPage(CardSheet::Card).front));
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[1], row.tapeLine);
    const auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("A面"); });
    ASSERT_NE(heading, lines.end());
    EXPECT_TRUE(heading->ends_with(row.totalA)) << *heading;
    const auto headingB = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("B面"); });
    ASSERT_NE(headingB, lines.end());
    EXPECT_TRUE(headingB->ends_with(row.totalB)) << *headingB;
  }
}

// --lang=en: the card's own words in English, and none of its Japanese.
TEST_F(CardRendererTest, InEnglishTheCardsOwnWordsAreEnglish) {
  CardContent c = test::measuredTape();
  c.tape = {0, 32 * 60 + 9, 5, 3, 10};
  c.unrecorded = {{"Left Out", "Band", 200}};
  c.english = true;
  const std::string pdf = render(c, CardSheet::Card);
  const std::string front = textIn(pdf, cardPage(CardSheet::Card).front);
  const std::string flap = textIn(pdf, cardPage(CardSheet::Card).flap);
  for (const char* words : {"Side 32:09", "Side A", "Side B"}) {
    EXPECT_NE(front.find(words), std::string::npos) << words << "\n" << front;
  }
  EXPECT_NE(flap.find("Unrecorded:"), std::string::npos) << flap;
  for (const char* japanese : {"片面", "A面", "B面", "未収録"}) {
    EXPECT_EQ((front + flap).find(japanese), std::string::npos) << japanese;
  }
}

TEST_F(CardRendererTest, SpineCarriesTheTitleAndTheFlapTheNoteTheUnrecordedAndTheOrigin) {
  for (const Plan& plan : plans()) {
    SCOPED_TRACE(plan.name);
    const std::string pdf = render(plan.content, CardSheet::Card);
    const CardPage page = cardPage(CardSheet::Card);
    // Upright Japanese comes back one character a line: blanks are left out.
    const auto unspaced = [](std::string text) {
      std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
      return text;
    };
    const std::string spine = textIn(pdf, page.spine);
    EXPECT_NE(unspaced(spine).find(unspaced(plan.content.title)), std::string::npos) << spine;
    const std::string flap = textIn(pdf, page.flap);
    std::size_t at = 0;
    for (std::size_t from = 0; from < plan.content.note.size();) {
      const std::size_t end = std::min(plan.content.note.find('\n', from), plan.content.note.size());
      at = flap.find(plan.content.note.substr(from, end - from), at);
      EXPECT_NE(at, std::string::npos) << "the note's line " << from << " in\n" << flap;
      from = end + 1;
    }
    for (const CardTrack& t : plan.flapWhole ? plan.content.unrecorded : std::vector<CardTrack>{}) {
      at = flap.find(t.title + " " + clockText(t.seconds), at);
      EXPECT_NE(at, std::string::npos) << t.title << " in\n" << flap;
    }
    EXPECT_NE(flap.find(plan.content.origin), std::string::npos) << flap;
  }
}

// A title or artist too long for its column takes a second line rather than
// an ellipsis while the panel has room; the front's title takes two lines
// rather than be cut (that every text is there, in order, is
// FrontPanelListsEveryTitleAndTimeInSideOrder's).
TEST_F(CardRendererTest, LongTextsTakeASecondLineBeforeTheyAreCut) {
  for (const Plan& plan : wrappedPlans()) {
    SCOPED_TRACE(plan.name);
    const CardContent& c = plan.content;
    std::string bytes, reason;
    CardFitReport fit;
    ASSERT_TRUE(renderCardPdf(c, CardSheet::Card, bytes, reason, &fit)) << reason;
    EXPECT_EQ(fit.shortened, std::vector<std::string>{});
    EXPECT_GT(fit.listSize, smallestTypeSize);
  }
}

// One artist for the whole tape is said once, on the line under the title;
// one for each side, on its heading's line; rows then show titles only.
TEST_F(CardRendererTest, OneArtistIsSaidOnceUnderTheTitleOrOnItsSidesHeading) {
  CardContent perSide = test::japaneseTitle();
  for (CardTrack& t : perSide.sideA) t.artist = "星野みどり";
  for (CardTrack& t : perSide.sideB) t.artist = "Tokyo Sunset Band";
  struct Row {
    const char* name;
    CardContent content;
    std::vector<std::pair<std::string, std::string>> lines;  // a line's start, and what it also holds ("" nothing)
  };
  const std::vector<Row> rows = {
      {"one for the tape", test::oneArtistAlbum(), {{"Sakura Yamamoto and the Evening Orchestra", ""}}},
      {"one a side", perSide, {{"A面", "星野みどり"}, {"B面", "Tokyo Sunset Band"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string text = textIn(render(row.content, CardSheet::Card), cardPage(CardSheet::Card).frontText);
    for (const auto& [start, also] : row.lines) {
      const std::string said = also.empty() ? start : also;
      std::size_t times = 0;
      for (std::size_t at = text.find(said); at != std::string::npos; at = text.find(said, at + 1)) ++times;
      EXPECT_EQ(times, 1u) << said << " in\n" << text;
      bool found = false;
      for (const std::string& line : linesOf(text)) {
        const std::size_t from = line.find_first_not_of(' ');
        if (from != std::string::npos && line.compare(from, start.size(), start) == 0 &&
            (also.empty() || line.find(also) != std::string::npos))
          found = true;
      }
      EXPECT_TRUE(found) << start << " / " << also << " in\n" << text;
    }
  }
}

CardContent withNote(CardContent content) {
  content.note = "1996.8.14 録音 TDK AD 60 Dolby B";
  return content;
}

// The ellipsis leaves the PDF's text whole (pdftotext reads the full title
// under a shortened one), so the renderer's own account is what tells.
TEST_F(CardRendererTest, TypeShrinksBeforeTheEllipsisShortensArtistsAndTheFlap) {
  struct Row {
    const char* name;
    CardContent content;
    double listSize;
    // The row, in side order, from which every artist of the front panel
    // is cut, and nothing else there; the rows before it took a second line.
    std::size_t artistsCutFrom;
    bool flapCut;  // the unrecorded list, last
  };
  constexpr std::size_t none = 99;
  const std::vector<Row> rows = {
      // 30 rows leave the panel one line, the first row's: two lines of a
      // fifth do not hold its artist either.
      {"30 tracks of 26-byte titles", test::fullPlan(), 6, 0, false},
      // Ten rows have room for two lines each.
      {"20 unrecorded", test::mostlyUnrecorded(), 6, none, true},
      // The widest row at 10 points: 11 kanji and kana (110), "Tokyo Sunset
      // Band" (89.6), a number, a time and three gaps: about 246 for 168.7.
      {"empty side B", test::emptySideB(), 6.5, none, false},
      {"Japanese title", test::japaneseTitle(), 6.5, none, false},
      // The note comes first: the unrecorded tracks give way to it.
      {"a note before 20 unrecorded", withNote(test::mostlyUnrecorded()), 6, none, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string pdf;
    std::string reason;
    CardFitReport fit;
    ASSERT_TRUE(renderCardPdf(row.content, CardSheet::Card, pdf, reason, &fit)) << reason;
    EXPECT_EQ(fit.listSize, row.listSize);
    std::vector<std::string> expected;
    std::vector<CardTrack> all = row.content.sideA;
    all.insert(all.end(), row.content.sideB.begin(), row.content.sideB.end());
    for (std::size_t i = row.artistsCutFrom; i < all.size(); ++i) expected.push_back(all[i].artist);
    std::vector<std::string> shortened = fit.shortened;
    if (row.flapCut) {
      ASSERT_FALSE(shortened.empty());
      EXPECT_TRUE(shortened.back().starts_with("未収録")) << shortened.back();
      EXPECT_NE(shortened.back().find(row.content.unrecorded.back().title), std::string::npos);
      shortened.pop_back();
    }
    EXPECT_EQ(shortened, expected);
  }
}

// The flap holds three lines at 6 pt: a note of three keeps one of them for
// the unrecorded tracks, a blank line of the note takes one, and whatever is
// cut ends in an ellipsis and is told in the report's notes.
TEST_F(CardRendererTest, TheFlapKeepsALineForTheUnrecordedAndSaysWhatItCut) {
  struct Row {
    const char* name;
    CardContent content;
    std::string note;
    std::vector<std::string> shown, notShown;
    std::vector<std::string> notes;  // each the start of one, in order
  };
  const std::string cutNote = "the card's note is longer than the back flap holds";
  const std::string cutList = "the card's back flap holds only the start of the list of ";
  const std::vector<Row> rows = {
      {"a three-line note and two unrecorded", test::emptySideB(), "1996.8.14\nTDK AD 60\nDolby B",
       {"1996.8.14", "TDK AD 60…", "未収録", "Long Goodbye 25:02"}, {"Dolby B"}, {cutNote}},
      {"a three-line note and 20 unrecorded", test::mostlyUnrecorded(), "1996.8.14\nTDK AD 60\nDolby B",
       {"1996.8.14", "TDK AD 60…", "未収録"}, {"Dolby B"}, {cutNote, cutList + "20 unrecorded tracks"}},
      {"a blank line takes a line", test::japaneseTitle(), "one\n\ntwo\nthree", {"one", "two…"}, {"three"},
       {cutNote}},
      {"CR LF is one break, blank lines at the end none", test::japaneseTitle(), "one\r\ntwo\r\nthree\r\n\r\n\n",
       {"one", "two", "three"}, {"…"}, {}},
      {"a note and a list that fit", test::measuredTape(), test::measuredTape().note,
       {"1996.8.14", "未収録", "Long Goodbye"}, {"…"}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CardContent content = row.content;
    content.note = row.note;
    std::string pdf;
    std::string reason;
    CardFitReport fit;
    ASSERT_TRUE(renderCardPdf(content, CardSheet::Card, pdf, reason, &fit)) << reason;
    const std::string flap = textIn(dir.write("flap.pdf", pdf), cardPage(CardSheet::Card).flap);
    for (const std::string& part : row.shown) EXPECT_NE(flap.find(part), std::string::npos) << part << " in\n" << flap;
    for (const std::string& part : row.notShown)
      EXPECT_EQ(flap.find(part), std::string::npos) << part << " in\n" << flap;
    ASSERT_EQ(fit.notes.size(), row.notes.size()) << testing::PrintToString(fit.notes);
    for (std::size_t i = 0; i < row.notes.size(); ++i) EXPECT_TRUE(fit.notes[i].starts_with(row.notes[i])) << fit.notes[i];
  }
}

// Rendered at 150 dpi, every dark pixel of the card lies inside one panel's
// text area (which keeps 2 mm from the panel's edges), and every text area has
// some. On a sheet the marks lie outside the card and are left out of the
// count; on the card alone, so are its fold lines and its corners' marks.
// A tape of a large set: side A of 40 tracks with titles and artists in full,
// more than the front has rows for, and its number.
CardContent longSideOfASet() {
  CardContent c = test::longTitles();
  c.sideA.clear();
  for (int n = 1; n <= 40; ++n)
    c.sideA.push_back({test::oneArtistAlbum().sideA[static_cast<std::size_t>(n % 4)].title + " " + std::to_string(n),
                       test::longArtist(n), 30});
  c.pageLabel = "333/999";
  return c;
}

TEST_F(CardRendererTest, NoInkOutsideThePanelsTextAreas) {
  constexpr int dpi = 150;
  const double pixelsPerPoint = dpi / 72.0;
  // The sheets, and the second card of two on Letter.
  for (const auto& [sheetOf, up, slot] : {std::tuple{CardSheet::Card, 1, 0}, std::tuple{CardSheet::A4, 1, 0},
                                          std::tuple{CardSheet::Letter, 1, 0}, std::tuple{CardSheet::Letter, 2, 1}}) {
    const CardSheet sheet = sheetOf;  // a binding no lambda may capture
    const CardPage page = cardPage(sheet, slot, up);
    const std::vector<CardRect> areas = {page.frontText, page.spineText, page.flapText};
    const CardRect& c = page.card;
    const auto onCardMarks = [&](double px, double py) {
      if (sheet != CardSheet::Card) return false;
      for (const double fold : {page.front.right(), page.spine.right()})
        if (std::abs(px - fold) < 0.5 * mm) return true;
      const double edgeX = std::min(px - c.x, c.right() - px);
      const double edgeY = std::min(py - c.y, c.bottom() - py);
      const double arm = (cornerMarkMm + 0.5) * mm;
      return (edgeX < 0.5 * mm && edgeY < arm) || (edgeY < 0.5 * mm && edgeX < arm);
    };
    std::vector<Plan> all = plans();
    all.insert(all.end(), wrappedPlans().begin(), wrappedPlans().end());
    all.push_back({"40 long titles on side A of tape 3 of a set", longSideOfASet(), false});
    for (const Plan& plan : all) {
      SCOPED_TRACE(testing::Message() << plan.name << " on sheet " << static_cast<int>(sheet) << ", card " << slot + 1
                                      << " of " << up);
      const test::GreyImage image = test::renderGrey(renderPrint({plan.content}, printOn(sheet, up)), dpi);
      std::vector<int> inkIn(areas.size(), 0);
      int stray = 0;
      std::string firstStray;
      for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
          if (image.at(x, y) >= 192) continue;
          const double px = (x + 0.5) / pixelsPerPoint;
          const double py = (y + 0.5) / pixelsPerPoint;
          if (px < c.x - mm || px > c.right() + mm || py < c.y - mm || py > c.bottom() + mm) continue;
          if (onCardMarks(px, py)) continue;
          const double slack = 1 / pixelsPerPoint;  // antialiasing reaches one pixel on
          bool inside = false;
          for (std::size_t i = 0; i < areas.size(); ++i) {
            const CardRect& a = areas[i];
            if (px >= a.x - slack && px <= a.right() + slack && py >= a.y - slack && py <= a.bottom() + slack) {
              ++inkIn[i];
              inside = true;
            }
          }
          if (!inside && stray++ == 0) firstStray = std::to_string(px / mm) + " mm, " + std::to_string(py / mm) + " mm";
        }
      }
      EXPECT_EQ(stray, 0) << "first at " << firstStray;
      for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_GT(inkIn[i], 0) << "text area " << i;
    }
  }
}

// A4 and Letter, one card a sheet and two.
std::vector<std::pair<CardSheet, int>> sheetsAndUps() {
  return {{CardSheet::A4, 1}, {CardSheet::Letter, 1}, {CardSheet::A4, 2}, {CardSheet::Letter, 2}};
}

// Each card's place on those sheets.
std::vector<std::tuple<CardSheet, int, int>> sheetSlots() {
  std::vector<std::tuple<CardSheet, int, int>> slots;
  for (const auto& [sheet, up] : sheetsAndUps())
    for (int slot = 0; slot < up; ++slot) slots.emplace_back(sheet, up, slot);
  return slots;
}

// At 254 dpi a millimetre is 10 pixels: the ruler's baseline is the longest
// line below the card, and its eleven long ticks span exactly 1000 pixels.
TEST_F(CardRendererTest, A4AndLetterRulerMeasuresAHundredMillimetres) {
  for (const auto& [sheet, up] : sheetsAndUps()) {
    SCOPED_TRACE(testing::Message() << (sheet == CardSheet::A4 ? "A4" : "letter") << ", " << up << " up");
    const CardPage page = cardPage(sheet, up - 1, up);  // the ruler is under the last card
    const test::GreyImage image = test::renderGrey(renderPrint({test::fullPlan()}, printOn(sheet, up)), 254);
    const auto dark = [&](int x, int y) { return image.at(x, y) < 128; };
    const int belowCard = static_cast<int>((page.card.bottom() / mm + 10) * 10);
    int baseline = -1;
    int longest = 0;
    for (int y = belowCard; y < image.height; ++y) {
      int run = 0;
      for (int x = 0; x < image.width; ++x) run += dark(x, y);
      if (run > longest) {
        longest = run;
        baseline = y;
      }
    }
    ASSERT_GT(longest, 950);
    // 3 mm above the baseline only the 4 mm ticks of each centimetre reach.
    std::vector<double> ticks;
    const int y = baseline - 30;
    for (int x = 0; x < image.width;) {
      if (!dark(x, y)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < image.width && dark(x, y)) ++x;
      ticks.push_back((start + x - 1) / 2.0);
    }
    ASSERT_EQ(ticks.size(), 11u);
    EXPECT_NEAR(ticks.back() - ticks.front(), 1000, 2);
  }
}

TEST_F(CardRendererTest, A4AndLetterSheetsHaveCropMarksAtEveryCornerAndFoldMarksAtBothFolds) {
  constexpr int dpi = 254;  // 10 pixels a millimetre
  for (const auto& [sheet, up, slot] : sheetSlots()) {
    SCOPED_TRACE(testing::Message() << (sheet == CardSheet::A4 ? "A4" : "letter") << ", card " << slot + 1 << " of "
                                    << up);
    const CardPage page = cardPage(sheet, slot, up);
    const test::GreyImage image = test::renderGrey(renderPrint({test::fullPlan()}, printOn(sheet, up)), dpi);
    // Somewhere within half a millimetre of the point, in points on the page.
    const auto inkNear = [&](double x, double y) {
      const int cx = static_cast<int>(x / mm * 10);
      const int cy = static_cast<int>(y / mm * 10);
      for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -5; dx <= 5; ++dx)
          if (image.at(cx + dx, cy + dy) < 160) return true;
      return false;
    };
    const CardRect& c = page.card;
    for (double x : {c.x, c.right()}) {
      for (double y : {c.y, c.bottom()}) {
        SCOPED_TRACE(testing::Message() << "corner " << x / mm << ", " << y / mm);
        const double out = x == c.x ? -1 : 1;
        const double down = y == c.y ? -1 : 1;
        EXPECT_TRUE(inkNear(x + out * 4.5 * mm, y));
        EXPECT_TRUE(inkNear(x, y + down * 4.5 * mm));
        EXPECT_FALSE(inkNear(x + out * 4.5 * mm, y + down * 4.5 * mm));
      }
    }
    for (double x : {page.front.right(), page.spine.right()}) {
      SCOPED_TRACE(testing::Message() << "fold at " << x / mm);
      EXPECT_TRUE(inkNear(x, c.y - 3 * mm));
      EXPECT_TRUE(inkNear(x, c.bottom() + 3 * mm));
    }
  }
}

// The card alone: an L at each corner, its arms along the two edges and no
// longer than the mark's length, and a dashed hairline down each fold.
TEST_F(CardRendererTest, CardAloneHasCornerMarksAndFoldLines) {
  constexpr int dpi = 254;  // 10 pixels a millimetre
  const CardPage page = cardPage(CardSheet::Card);
  const test::GreyImage image = test::renderGrey(render(test::fullPlan(), CardSheet::Card), dpi);
  const auto pixel = [](double points) { return static_cast<int>(points / mm * 10); };
  // Ink in the first few pixels inside the edge, at a point along it.
  const auto inkAtEdge = [&](int x, int y, int stepX, int stepY) {
    for (int i = 0; i < 3; ++i)
      if (image.at(x + i * stepX, y + i * stepY) < 200) return true;
    return false;
  };
  const int right = image.width - 1;
  const int bottom = image.height - 1;
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{right, 0}, std::pair{0, bottom}, std::pair{right, bottom}}) {
    SCOPED_TRACE(testing::Message() << "corner " << x << ", " << y);
    const int across = x == 0 ? 1 : -1;
    const int down = y == 0 ? 1 : -1;
    for (const double along : {0.5, 1.5, 2.5}) {
      EXPECT_TRUE(inkAtEdge(x + across * static_cast<int>(along * 10), y, 0, down)) << along << " mm across";
      EXPECT_TRUE(inkAtEdge(x, y + down * static_cast<int>(along * 10), across, 0)) << along << " mm down";
    }
    EXPECT_FALSE(inkAtEdge(x + across * 45, y, 0, down)) << "the arm ends";
    EXPECT_FALSE(inkAtEdge(x, y + down * 45, across, 0)) << "the arm ends";
    EXPECT_GT(image.at(x + across * 15, y + down * 15), 240) << "inside the L";
  }
  for (const double fold : {page.front.right(), page.spine.right()}) {
    SCOPED_TRACE(testing::Message() << "fold at " << fold / mm);
    // Dashes of 1 mm with 0.7 mm between: well over half the column inked,
    // well under all of it.
    int inked = 0;
    for (int y = 0; y < image.height; ++y) {
      bool ink = false;
      for (int dx = -2; dx <= 2; ++dx) ink = ink || image.at(pixel(fold) + dx, y) < 230;
      inked += ink;
    }
    EXPECT_GT(inked, image.height / 2);
    EXPECT_LT(inked, image.height * 9 / 10);
  }
}

// At 254 dpi, each side's bar is the rows of the front's text area that hold
// nothing but the used tape's dark and the free tape's light grey; its dark
// share is the side's time over the bar's length.
// Each bar read back row by row at 254 dpi: a row of the front panel's width
// that runs dark, then light, then red, then blank, each part possibly empty,
// is a bar; its parts' shares of the width are the tape used, left and overrun.
TEST_F(CardRendererTest, EachSideHasABarOfUsedFreeAndOverrunTape) {
  struct Parts {
    double used, left, over;
  };
  struct Row {
    const char* name;
    CardContent content;
    Parts a, b;
  };
  CardContent noTape = test::japaneseTitle();  // 10:17 and 7:28 against 10:30
  CardContent overA = noTape;
  overA.targetSeconds = 9 * 60;  // against 9:30: side A over
  CardContent emptyB = test::emptySideB();
  emptyB.tape = {46, 23 * 60, 0, 0, 0};  // 14:31 of 23:00
  CardContent bothOver = test::measuredTape();  // 13:29 and 7:36 on a C-10
  bothOver.tape = {10, 5 * 60, 5, 3, 0};
  const std::vector<Row> rows = {
      {"a measured C-60: 13:29 and 7:36 of 32:09", test::measuredTape(), {809.0 / 1929, 1120.0 / 1929, 0},
       {456.0 / 1929, 1473.0 / 1929, 0}},
      {"no tape: against the window's upper end", noTape, {617.0 / 630, 13.0 / 630, 0}, {448.0 / 630, 182.0 / 630, 0}},
      // Both bars stand for side A's 10:17: the window ends at 570 of 617.
      {"a side over runs red past the end", overA, {570.0 / 617, 0, 47.0 / 617}, {448.0 / 617, 122.0 / 617, 0}},
      {"both sides over", bothOver, {300.0 / 809, 0, 509.0 / 809}, {300.0 / 809, 0, 156.0 / 809}},
      {"an empty side's bar is all free", emptyB, {871.0 / 1380, 509.0 / 1380, 0}, {0, 1, 0}},
  };
  constexpr int dpi = 254;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CardRect area = cardPage(CardSheet::Card).frontText;
    const test::ColourImage image = test::renderColour(render(row.content, CardSheet::Card), dpi);
    const int left = static_cast<int>(area.x / mm * 10) + 1;
    const int right = static_cast<int>(area.right() / mm * 10) - 1;
    const double width = right - left + 1;
    // Dark, light, red, blank: the order of a bar's parts; -1 for anything else.
    const auto kind = [](const unsigned char* p) {
      const int r = p[0], g = p[1], b = p[2];
      const bool grey = std::abs(r - g) < 12 && std::abs(g - b) < 12;
      if (grey && r < 80) return 0;
      if (grey && r > 190 && r < 230) return 1;
      if (r > 200 && g < 110 && b < 90) return 2;
      if (grey && r > 245) return 3;
      return -1;
    };
    std::vector<Parts> bars;
    bool inBar = false;
    for (int y = static_cast<int>(area.y / mm * 10); y < static_cast<int>(area.bottom() / mm * 10); ++y) {
      int counts[4] = {};
      int other = 0;
      int last = 0;
      bool ordered = true;
      for (int x = left; x <= right; ++x) {
        const int k = kind(image.at(x, y));
        if (k < 0) {
          ++other;
          continue;
        }
        ordered = ordered && k >= last;
        last = k;
        ++counts[k];
      }
      // A bar starts at the left edge; a split's pixel may be of no kind.
      const bool bar = ordered && other <= 3 && counts[3] < width && kind(image.at(left, y)) != 3;
      if (bar && !inBar) bars.push_back({counts[0] / width, counts[1] / width, counts[2] / width});
      inBar = bar;
    }
    ASSERT_EQ(bars.size(), 2u);
    for (const auto& [name, got, expected] : {std::tuple{"A", bars[0], row.a}, std::tuple{"B", bars[1], row.b}}) {
      SCOPED_TRACE(name);
      EXPECT_NEAR(got.used, expected.used, 0.01);
      EXPECT_NEAR(got.left, expected.left, 0.01);
      EXPECT_NEAR(got.over, expected.over, 0.01);
    }
  }
}

TEST_F(CardRendererTest, MissingFontOrGlyphFailsWithAReasonAndNoBytes) {
  struct Row {
    const char* name;
    std::string title;
    std::string family;
    std::string inReason;
  };
  const std::vector<Row> rows = {
      {"font not installed", "Tape", "No Such Family", "\"No Such Family\" is not installed"},
      {"a character no font has", "Tape \U0010FFFD", cardFontFamily, "Tape"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CardContent content = test::japaneseTitle();
    content.title = row.title;
    std::string pdf = "untouched";
    std::string reason;
    EXPECT_FALSE(renderCardPdf(content, CardSheet::Card, pdf, reason, nullptr, row.family));
    EXPECT_EQ(pdf, "untouched");
    EXPECT_NE(reason.find(row.inReason), std::string::npos) << reason;
  }
}

// Titles come from data files and tags: a control character in one is shown
// as a blank, on the front, the spine and the flap, never the end of the card.
TEST_F(CardRendererTest, AControlCharacterInATextIsABlankNotAFailure) {
  CardContent content = test::measuredTape();
  content.title = "Night\x01" "Drive";
  content.sideA[2].title = "Rain\x1b[31m";
  content.sideA[2].artist = "Trio\x7f\xC2\x85";
  content.unrecorded[0].title = "Long\tGoodbye";
  content.note = "TDK\x07" "AD";
  const std::string pdf = render(content, CardSheet::Card);
  const CardPage page = cardPage(CardSheet::Card);
  const std::string front = textIn(pdf, page.front);
  for (const char* part : {"Night Drive", "Rain [31m", "Trio"}) EXPECT_NE(front.find(part), std::string::npos) << part << " in\n" << front;
  const std::string flap = textIn(pdf, page.flap);
  for (const char* part : {"TDK AD", "Long Goodbye"}) EXPECT_NE(flap.find(part), std::string::npos) << part << " in\n" << flap;
  EXPECT_EQ(test::runCommand("pdfinfo " + test::shellWord(pdf) + " | grep -c 'Night Drive'").text, "1\n")
      << "the document's title too";
}

// --- Several tapes ---

// `pdftotext` of a part of page `page`, as test::pdfText does for page 1.
std::string pageTextIn(const std::string& pdf, int page, const CardRect& r) {
  const auto whole = [](double v) { return std::to_string(std::lround(v)); };
  const std::string n = std::to_string(page);
  const test::CommandOutput out = test::runCommand(
      "pdftotext -layout -enc UTF-8 -r 72 -f " + n + " -l " + n + " -x " + whole(std::floor(r.x)) + " -y " +
      whole(std::floor(r.y)) + " -W " + whole(std::ceil(r.width) + 1) + " -H " + whole(std::ceil(r.height) + 1) +
      " " + test::shellWord(pdf) + " -");
  EXPECT_EQ(out.status, 0);
  return out.text;
}

int pageCount(const std::string& pdf) {
  const std::string info = test::runCommand("pdfinfo " + test::shellWord(pdf)).text;
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
}

// Three tapes of the full plan's tracks, tape t's titles ending in its digit
// so that a track on the wrong page shows; the last tape's side A holds 40.
std::vector<CardContent> threeTapes() {
  std::vector<CardContent> pages;
  for (int tape = 1; tape <= 3; ++tape) {
    CardContent c = test::fullPlan();
    c.title = "Box Set 1996";
    const int rowsA = tape == 3 ? 40 : 15;
    c.sideA.clear();
    c.sideB.clear();
    for (int n = 1; n <= rowsA; ++n) c.sideA.push_back({"A" + std::to_string(n) + " of tape " + std::to_string(tape), "", 30});
    for (int n = 1; n <= 3; ++n) c.sideB.push_back({"B" + std::to_string(n) + " of tape " + std::to_string(tape), "", 300});
    c.pageLabel = std::to_string(tape) + "/3";
    pages.push_back(c);
  }
  return pages;
}

TEST_F(CardRendererTest, SeveralTapesGetAPageEachWithTheirNumberOnFrontAndSpine) {
  const std::vector<CardContent> pages = threeTapes();
  for (const CardSheet sheet : {CardSheet::Card, CardSheet::A4}) {
    SCOPED_TRACE(sheet == CardSheet::Card ? "card" : "A4");
    std::string bytes, reason;
    CardFitReport fit;
    ASSERT_TRUE(renderCardPagesPdf(pages, sheet, bytes, reason, &fit)) << reason;
    const std::string pdf = dir.write("tapes" + std::to_string(count++) + ".pdf", bytes);
    ASSERT_EQ(pageCount(pdf), 3);
    const CardPage page = cardPage(sheet);
    for (int tape = 1; tape <= 3; ++tape) {
      SCOPED_TRACE(tape);
      const std::string label = std::to_string(tape) + "/3";
      const std::string front = pageTextIn(pdf, tape, page.front);
      const std::string spine = pageTextIn(pdf, tape, page.spine);
      EXPECT_NE(front.find(label), std::string::npos) << front;
      EXPECT_NE(spine.find(label), std::string::npos) << spine;
      EXPECT_NE(spine.find("Box Set 1996"), std::string::npos) << spine;
      for (int other = 1; other <= 3; ++other) {
        const std::string mark = "of tape " + std::to_string(other);
        EXPECT_EQ(front.find(mark) != std::string::npos, other == tape) << mark << " in\n" << front;
        if (other != tape) {
          EXPECT_EQ(front.find(std::to_string(other) + "/3"), std::string::npos) << front;
        }
      }
      // Side B follows side A on its own page, even after a long side A.
      EXPECT_NE(front.find("B1 of tape " + std::to_string(tape)), std::string::npos) << front;
    }
    // The 40 rows of tape 3's side A do not all fit: those cut are told.
    EXPECT_FALSE(fit.shortened.empty());
    EXPECT_DOUBLE_EQ(fit.listSize, smallestTypeSize);
  }
}

// --- Two a sheet, and the SVG and PNG forms ---

// Two a sheet: the tapes in order, a pair a page, each card in its place;
// a lone tape twice.
TEST_F(CardRendererTest, TwoCardsASheetATapeEachOrTwoCopies) {
  const std::vector<CardContent> tapes = threeTapes();
  for (const CardSheet sheet : {CardSheet::A4, CardSheet::Letter}) {
    SCOPED_TRACE(sheet == CardSheet::A4 ? "A4" : "letter");
    const std::string pdf = renderPrint(tapes, printOn(sheet, 2));
    ASSERT_EQ(pageCount(pdf), 2);
    for (int tape = 1; tape <= 4; ++tape) {
      SCOPED_TRACE(tape);
      const int slot = (tape - 1) % 2;
      const std::string front = pageTextIn(pdf, (tape + 1) / 2, cardPage(sheet, slot, 2).front);
      for (int other = 1; other <= 3; ++other) {
        const std::string mark = "of tape " + std::to_string(other);
        EXPECT_EQ(front.find(mark) != std::string::npos, other == tape) << mark << " in\n" << front;
      }
    }
    const std::string copies = renderPrint({test::japaneseTitle()}, printOn(sheet, 2));
    ASSERT_EQ(pageCount(copies), 1);
    for (int slot = 0; slot < 2; ++slot) {
      const std::string front = pageTextIn(copies, 1, cardPage(sheet, slot, 2).front);
      EXPECT_NE(front.find("夏のドライブ・テープ"), std::string::npos) << "copy " << slot << ":\n" << front;
    }
  }
}

double svgLength(const std::string& svg, const std::string& attribute) {
  const std::size_t at = svg.find(" " + attribute + "=\"");
  if (at == std::string::npos) return -1;
  const std::size_t from = at + attribute.size() + 3;
  const double value = std::stod(svg.substr(from));
  const std::size_t unit = svg.find_first_not_of("0123456789.", from);
  return svg.compare(unit, 2, "pt") == 0 ? value : -1;
}

// Each form at its sheet's size, measured from the file (pdfinfo, the SVG's
// width and height, the PNG's pixels at its dpi) within 0.2 mm, and the same
// drawing: the PNG's ink in each panel's text area as the PDF's, rendered at
// the PNG's dpi.
TEST_F(CardRendererTest, PdfSvgAndPngAreTheSameDrawingAtTheSheetsSize) {
  struct Row {
    const char* name;
    CardSheet sheet;
    int up;
    double width, height;  // mm
  };
  const std::vector<Row> rows = {
      {"the card", CardSheet::Card, 1, 91.2, 101.6},
      {"A4", CardSheet::A4, 1, 210, 297},
      {"two on Letter", CardSheet::Letter, 2, 215.9, 279.4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<CardContent> cards = {test::measuredTape()};
    const std::string pdf = renderPrint(cards, printOn(row.sheet, row.up));
    const std::string info = test::runCommand("pdfinfo " + test::shellWord(pdf)).text;
    double width = 0, height = 0;
    std::string by;
    std::istringstream(info.substr(info.find("Page size:") + 10)) >> width >> by >> height;
    EXPECT_NEAR(width / mm, row.width, 0.2);
    EXPECT_NEAR(height / mm, row.height, 0.2);

    std::string svg, reason;
    ASSERT_TRUE(renderCards(cards, printOn(row.sheet, row.up, CardFormat::Svg), svg, reason)) << reason;
    EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 40);
    EXPECT_NEAR(svgLength(svg, "width") / mm, row.width, 0.2);
    EXPECT_NEAR(svgLength(svg, "height") / mm, row.height, 0.2);

    for (const int dpi : {150, 300}) {
      SCOPED_TRACE(dpi);
      std::string png;
      ASSERT_TRUE(renderCards(cards, printOn(row.sheet, row.up, CardFormat::Png, dpi), png, reason)) << reason;
      const test::GreyImage image = test::pngGrey(png);
      const double pixelsPerMm = dpi / 25.4;
      EXPECT_NEAR(image.width / pixelsPerMm, row.width, 0.2);
      EXPECT_NEAR(image.height / pixelsPerMm, row.height, 0.2);
      if (dpi != 150) continue;
      const test::GreyImage drawn = test::renderGrey(pdf, dpi);
      // pdftoppm rounds a page's pixels up, cairo to the nearest.
      ASSERT_NEAR(drawn.width, image.width, 1);
      ASSERT_NEAR(drawn.height, image.height, 1);
      const CardPage page = cardPage(row.sheet, 0, row.up);
      for (const CardRect& area : {page.frontText, page.spineText, page.flapText}) {
        int inPng = 0, inPdf = 0;
        const double perPoint = dpi / 72.0;
        for (int y = static_cast<int>(area.y * perPoint); y < static_cast<int>(area.bottom() * perPoint); ++y)
          for (int x = static_cast<int>(area.x * perPoint); x < static_cast<int>(area.right() * perPoint); ++x) {
            inPng += image.at(x, y) < 128;
            inPdf += drawn.at(x, y) < 128;
          }
        EXPECT_GT(inPdf, 100);
        EXPECT_NEAR(inPng, inPdf, 0.1 * inPdf) << "panel at " << area.x / mm << " mm";
      }
    }
  }
}

// A bleed of 3 mm: the page grows by it and the marks' room, nothing is drawn
// in the bleed round the card, and the crop marks stand beyond it, at each
// corner, on the card's edges continued; on A4 the same; in every layout.
TEST_F(CardRendererTest, ABleedKeepsTheMarksOutsideIt) {
  constexpr int dpi = 254;  // 10 pixels a millimetre
  for (const CardLayoutKind layout :
       {CardLayoutKind::J, CardLayoutKind::Long4, CardLayoutKind::Long5, CardLayoutKind::U}) {
    for (const CardSheet sheet : {CardSheet::Card, CardSheet::A4}) {
      SCOPED_TRACE(testing::Message() << cardLayout(layout).name << (sheet == CardSheet::Card ? ", card" : ", A4"));
      CardPrint print = printOn(sheet);
      print.bleedMm = 3;
      print.layout = layout;
      const CardPage page = cardPage(sheet, 0, 1, 3, layout);
      const test::GreyImage image = test::renderGrey(renderPrint({test::fullPlan()}, print), dpi);
      EXPECT_NEAR(image.width / 10.0, page.width / mm, 0.2);
      EXPECT_NEAR(image.height / 10.0, page.height / mm, 0.2);
      const CardRect& c = page.card;
      const auto pixel = [](double points) { return static_cast<int>(std::lround(points / mm * 10)); };
      // The bleed's ring, less the antialiasing of the card's own edge: blank.
      int inked = 0;
      for (int y = pixel(c.y) - 30; y <= pixel(c.bottom()) + 30; ++y)
        for (int x = pixel(c.x) - 30; x <= pixel(c.right()) + 30; ++x) {
          const bool ring = x < pixel(c.x) - 2 || x > pixel(c.right()) + 2 || y < pixel(c.y) - 2 || y > pixel(c.bottom()) + 2;
          if (ring && image.at(x, y) < 200) ++inked;
        }
      EXPECT_EQ(inked, 0);
      for (double x : {c.x, c.right()})
        for (double y : {c.y, c.bottom()}) {
          const int out = x == c.x ? -1 : 1;
          const int down = y == c.y ? -1 : 1;
          // 6.5 mm out: on the mark, which runs from 4 to 9 mm.
          int dark = 255;
          for (int d = -2; d <= 2; ++d) dark = std::min<int>(dark, image.at(pixel(x) + out * 65, pixel(y) + d));
          EXPECT_LT(dark, 160) << "across at " << x / mm << ", " << y / mm;
          dark = 255;
          for (int d = -2; d <= 2; ++d) dark = std::min<int>(dark, image.at(pixel(x) + d, pixel(y) + down * 65));
          EXPECT_LT(dark, 160) << "down at " << x / mm << ", " << y / mm;
        }
    }
  }
}

TEST_F(CardRendererTest, WhatAFormOrSheetCannotHoldFailsWithAReasonAndNoBytes) {
  struct Row {
    const char* name;
    std::vector<CardContent> cards;
    CardPrint print;
    std::string inReason;
  };
  const std::vector<Row> rows = {
      {"three sheets in an SVG", threeTapes(), printOn(CardSheet::A4, 1, CardFormat::Svg), "write a PDF"},
      {"two sheets in a PNG", threeTapes(), printOn(CardSheet::A4, 2, CardFormat::Png), "take 2"},
      {"two on the card alone", {test::japaneseTitle()}, printOn(CardSheet::Card, 2), "A4 or Letter"},
      {"a PNG at 1200 dpi", {test::japaneseTitle()}, printOn(CardSheet::Card, 1, CardFormat::Png, 1200), "600 dpi"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string bytes = "untouched", reason;
    EXPECT_FALSE(renderCards(row.cards, row.print, bytes, reason));
    EXPECT_EQ(bytes, "untouched");
    EXPECT_NE(reason.find(row.inReason), std::string::npos) << reason;
  }
}

// --- Shell labels ---

// Three tapes' labels: a row each, side A on the left; each label's hairline
// on the sheet's grid within 0.3 mm (at 254 dpi, 3 pixels), its text inside.
TEST_F(CardRendererTest, ShellLabelsLieOnTheSheetsGridATapeARow) {
  std::vector<CardContent> tapes = threeTapes();
  tapes[0].note = "TDK AD · Dolby B";
  std::string bytes, reason;
  ASSERT_TRUE(renderLabels(tapes, printOn(CardSheet::Card), bytes, reason)) << reason;
  const std::string pdf = dir.write("labels.pdf", bytes);
  ASSERT_EQ(pageCount(pdf), 1);
  const LabelSheet& sheet = labelSheets[0];
  const test::GreyImage image = test::renderGrey(pdf, 254);
  EXPECT_NEAR(image.width / 10.0, sheet.widthMm, 0.2);
  EXPECT_NEAR(image.height / 10.0, sheet.heightMm, 0.2);
  // The first ink from (x, y) on, a pixel a step, within 4 mm; -1 for none.
  const auto firstInk = [&](int x, int y, int dx, int dy) {
    for (int i = 0; i < 40; ++i)
      if (image.at(x + i * dx, y + i * dy) < 245) return i;
    return -1;
  };
  const auto pixel = [](double points) { return static_cast<int>(std::lround(points / mm * 10)); };
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(testing::Message() << "label " << i);
    const CardRect r = labelRect(sheet, i);
    const int midX = pixel(r.x + r.width / 2), midY = pixel(r.y + r.height / 2);
    // From 2 mm outside each edge inwards, the hairline comes 2 mm on.
    for (const auto& [from, step, what] : {std::tuple{pixel(r.x) - 20, 1, "left"}, {pixel(r.right()) + 20, -1, "right"}}) {
      const int at = firstInk(from, midY, step, 0);
      EXPECT_NEAR(at, 20, 3) << what;
    }
    for (const auto& [from, step, what] : {std::tuple{pixel(r.y) - 20, 1, "top"}, {pixel(r.bottom()) + 20, -1, "bottom"}}) {
      const int at = firstInk(midX, from, 0, step);
      EXPECT_NEAR(at, 20, 3) << what;
    }
    const CardContent& tape = tapes[static_cast<std::size_t>(i / 2)];
    const bool sideA = i % 2 == 0;
    const std::string text = textIn(pdf, r);
    EXPECT_NE(text.find(sideA ? "A" : "B"), std::string::npos) << text;
    EXPECT_NE(unspaced(text).find(unspaced(tape.title)), std::string::npos) << text;
    const std::vector<CardTrack>& tracks = sideA ? tape.sideA : tape.sideB;
    const std::size_t counted = text.find(std::to_string(tracks.size()) + " 曲");
    EXPECT_NE(counted, std::string::npos) << text;
    EXPECT_NE(text.find(clockText(sideTotal(tracks, tape.tape)), counted), std::string::npos) << text;
    EXPECT_NE(text.find(tape.pageLabel), std::string::npos) << text;
    if (!tape.note.empty()) {
      EXPECT_NE(text.find(tape.note), std::string::npos) << text;
    }
  }
  EXPECT_EQ(textIn(pdf, labelRect(sheet, 6)), "\f") << "the fourth row is free";
}

// With --lang=en a label counts its tracks in English, "1 track", "3 tracks";
// in Japanese "3 曲", one form for every count.
TEST_F(CardRendererTest, ShellLabelsCountTheTracksInTheCardsLanguage) {
  for (const bool english : {false, true}) {
    std::vector<CardContent> tapes = threeTapes();
    tapes[0].sideB.resize(1);
    for (CardContent& tape : tapes) tape.english = english;
    std::string bytes, reason;
    ASSERT_TRUE(renderLabels(tapes, printOn(CardSheet::Card), bytes, reason)) << reason;
    const std::string pdf = dir.write("labels.pdf", bytes);
    for (int i = 0; i < 6; ++i) {
      const std::vector<CardTrack>& tracks = i % 2 == 0 ? tapes[static_cast<std::size_t>(i / 2)].sideA
                                                        : tapes[static_cast<std::size_t>(i / 2)].sideB;
      const std::string counted = std::to_string(tracks.size()) +
                                (!english ? " 曲" : tracks.size() == 1 ? " track " : " tracks ");
      EXPECT_NE(textIn(pdf, labelRect(labelSheets[0], i)).find(counted), std::string::npos)
          << (english ? "English" : "Japanese") << ", label " << i << ": " << counted;
    }
  }
}

TEST_F(CardRendererTest, APageLabelKeepsTheTitleOnTheSpineAndNoPagesIsNoCard) {
  CardContent content = test::japaneseTitle();
  content.pageLabel = "12/12";
  const std::string pdf = render(content, CardSheet::Card);
  const CardPage page = cardPage(CardSheet::Card);
  std::string spine = textIn(pdf, page.spine);
  std::erase_if(spine, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
  EXPECT_NE(spine.find("夏のドライブ・テープ"), std::string::npos) << spine;
  EXPECT_NE(spine.find("12/12"), std::string::npos) << spine;

  std::string bytes = "untouched", reason;
  EXPECT_FALSE(renderCardPagesPdf({}, CardSheet::Card, bytes, reason));
  EXPECT_EQ(bytes, "untouched");
  EXPECT_FALSE(reason.empty());
}

}  // namespace

// --- Layouts ---

namespace {

struct LayoutRow {
  const char* name;
  CardLayoutKind layout;
};

const std::vector<LayoutRow>& layouts() {
  static const std::vector<LayoutRow> all = {{"j", CardLayoutKind::J},
                                             {"long4", CardLayoutKind::Long4},
                                             {"long5", CardLayoutKind::Long5},
                                             {"u", CardLayoutKind::U}};
  return all;
}

CardPrint printIn(CardLayoutKind layout, CardSheet sheet, int up = 1, CardFormat format = CardFormat::Pdf,
                  int dpi = 300) {
  CardPrint print = printOn(sheet, up, format, dpi);
  print.layout = layout;
  return print;
}

// Where a layout's list stands: its own panel, else the front.
CardRect listPanel(const CardPage& page) { return page.list.width > 0 ? page.list : page.front; }

}  // namespace

// Each layout's files, measured (pdfinfo, the SVG's width and height, the
// PNG's pixels at its dpi), against the layout's row of the table within
// 0.2 mm: the card alone, with a 3 mm bleed, and on A4 and Letter (the card
// of five panels landscape).
TEST_F(CardRendererTest, EachLayoutsFilesMeasureItsTableRow) {
  struct Sheet {
    const char* name;
    CardSheet sheet;
    double bleedMm;
  };
  const std::vector<Sheet> sheets = {{"card", CardSheet::Card, 0},
                                     {"card with a bleed", CardSheet::Card, 3},
                                     {"A4", CardSheet::A4, 0},
                                     {"letter", CardSheet::Letter, 0}};
  const std::vector<CardContent> cards = {withNote(test::measuredTape())};
  for (const LayoutRow& layout : layouts()) {
    const CardLayoutRow& row = cardLayout(layout.layout);
    for (const Sheet& sheet : sheets) {
      SCOPED_TRACE(testing::Message() << layout.name << " on " << sheet.name);
      double width = row.widthMm(), height = row.heightMm;
      if (sheet.sheet == CardSheet::Card) {
        const double around = sheet.bleedMm > 0 ? 2 * (sheet.bleedMm + 1 + markLengthMm) : 0;
        width += around;
        height += around;
      } else {
        const bool a4 = sheet.sheet == CardSheet::A4;
        const bool landscape = row.widthMm() + 2 * (markStartMm(0) + markLengthMm) > (a4 ? 210 : 215.9);
        const double shortSide = a4 ? 210 : 215.9, longSide = a4 ? 297 : 279.4;
        width = landscape ? longSide : shortSide;
        height = landscape ? shortSide : longSide;
      }
      CardPrint print = printIn(layout.layout, sheet.sheet);
      print.bleedMm = sheet.bleedMm;
      const std::string pdf = renderPrint(cards, print);
      const std::string info = test::runCommand("pdfinfo " + test::shellWord(pdf)).text;
      double pdfWidth = 0, pdfHeight = 0;
      std::string by;
      std::istringstream(info.substr(info.find("Page size:") + 10)) >> pdfWidth >> by >> pdfHeight;
      EXPECT_NEAR(pdfWidth / mm, width, 0.2);
      EXPECT_NEAR(pdfHeight / mm, height, 0.2);
      EXPECT_EQ(pageCount(pdf), 1);

      std::string svg, reason;
      print.format = CardFormat::Svg;
      ASSERT_TRUE(renderCards(cards, print, svg, reason)) << reason;
      EXPECT_NEAR(svgLength(svg, "width") / mm, width, 0.2);
      EXPECT_NEAR(svgLength(svg, "height") / mm, height, 0.2);

      std::string png;
      print.format = CardFormat::Png;
      print.dpi = 150;
      ASSERT_TRUE(renderCards(cards, print, png, reason)) << reason;
      const test::GreyImage image = test::pngGrey(png);
      EXPECT_NEAR(image.width / (150 / 25.4), width, 0.2);
      EXPECT_NEAR(image.height / (150 / 25.4), height, 0.2);
    }
  }
}

// In every layout, at 150 dpi, every dark pixel of the card lies inside one
// panel's text area and every text area has some: long titles in full, a
// side of 40 of them on tape 333 of a set of 999, the flap's long lists, each
// with a note; on the card alone, on A4, and as the second of two on Letter
// where two fit.
TEST_F(CardRendererTest, NoInkOutsideThePanelsTextAreasInEveryLayout) {
  constexpr int dpi = 150;
  const double pixelsPerPoint = dpi / 72.0;
  std::vector<Plan> all = wrappedPlans();
  all.push_back({"40 long titles on side A of tape 333 of 999", longSideOfASet(), false});
  all.push_back({"20 unrecorded", test::mostlyUnrecorded(), false});
  all.push_back({"30 tracks of 26-byte titles", test::fullPlan(), true});
  for (const LayoutRow& layout : layouts()) {
    if (layout.layout == CardLayoutKind::J) continue;  // as NoInkOutsideThePanelsTextAreas
    std::vector<std::tuple<CardSheet, int, int>> places = {{CardSheet::Card, 1, 0}, {CardSheet::A4, 1, 0}};
    if (twoUpFits(CardSheet::Letter, layout.layout)) places.emplace_back(CardSheet::Letter, 2, 1);
    for (const auto& [sheetOf, up, slot] : places) {
      const CardSheet sheet = sheetOf;  // a binding no lambda may capture
      const CardPage page = cardPage(sheet, slot, up, 0, layout.layout);
      const CardRect& c = page.card;
      const auto onCardMarks = [&](double px, double py) {
        if (sheet != CardSheet::Card) return false;
        for (const double fold : page.folds)
          if (std::abs(px - fold) < 0.5 * mm) return true;
        const double edgeX = std::min(px - c.x, c.right() - px);
        const double edgeY = std::min(py - c.y, c.bottom() - py);
        const double arm = (cornerMarkMm + 0.5) * mm;
        return (edgeX < 0.5 * mm && edgeY < arm) || (edgeY < 0.5 * mm && edgeX < arm);
      };
      for (const Plan& plan : all) {
        SCOPED_TRACE(testing::Message() << layout.name << ", " << plan.name << " on sheet " << static_cast<int>(sheet)
                                        << ", card " << slot + 1 << " of " << up);
        const test::GreyImage image =
            test::renderGrey(renderPrint({withNote(plan.content)}, printIn(layout.layout, sheet, up)), dpi);
        std::vector<int> inkIn(page.panels.size(), 0);
        int stray = 0;
        std::string firstStray;
        for (int y = 0; y < image.height; ++y) {
          for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y) >= 192) continue;
            const double px = (x + 0.5) / pixelsPerPoint;
            const double py = (y + 0.5) / pixelsPerPoint;
            if (px < c.x - mm || px > c.right() + mm || py < c.y - mm || py > c.bottom() + mm) continue;
            if (onCardMarks(px, py)) continue;
            const double slack = 1 / pixelsPerPoint;  // antialiasing reaches one pixel on
            bool inside = false;
            for (std::size_t i = 0; i < page.panels.size(); ++i) {
              const CardRect& a = page.panels[i].text;
              if (px >= a.x - slack && px <= a.right() + slack && py >= a.y - slack && py <= a.bottom() + slack) {
                ++inkIn[i];
                inside = true;
              }
            }
            if (!inside && stray++ == 0) firstStray = std::to_string(px / mm) + " mm, " + std::to_string(py / mm) + " mm";
          }
        }
        EXPECT_EQ(stray, 0) << "first at " << firstStray;
        for (std::size_t i = 0; i < page.panels.size(); ++i) EXPECT_GT(inkIn[i], 0) << "panel " << i;
      }
    }
  }
}

// Every track's title (its words in order) and time, read back with
// pdftotext from the panel that lists them, in each layout; a long card's front has the title, the U-card's
// back and the fifth panel the note and the unrecorded tracks.
TEST_F(CardRendererTest, EveryTrackIsInThePdfOfEachLayout) {
  for (const LayoutRow& layout : layouts()) {
    for (const Plan& plan : plans()) {
      SCOPED_TRACE(testing::Message() << layout.name << ", " << plan.name);
      const CardContent content = withNote(plan.content);
      const std::string pdf = renderPrint({content}, printIn(layout.layout, CardSheet::Card));
      const CardPage page = cardPage(CardSheet::Card, 0, 1, 0, layout.layout);
      const std::string list = unspaced(textIn(pdf, listPanel(page)));
      for (const std::vector<CardTrack>* side : {&content.sideA, &content.sideB})
        for (const CardTrack& track : *side) {
          // A title on two lines has the artist's first line between its own.
          std::size_t at = 0;
          std::istringstream words(track.title);
          for (std::string word; words >> word && at != std::string::npos;) {
            at = list.find(word, at);
            if (at != std::string::npos) at += word.size();
          }
          EXPECT_NE(at, std::string::npos) << track.title << " in\n" << list;
          EXPECT_NE(list.find(clockText(track.seconds)), std::string::npos) << track.title;
        }
      EXPECT_NE(unspaced(textIn(pdf, page.front)).find(unspaced(content.title)), std::string::npos);
      if (page.note.width > 0) {
        const std::string note = unspaced(textIn(pdf, page.note));
        EXPECT_NE(note.find(unspaced(content.note)), std::string::npos) << note;
        if (plan.flapWhole && !content.unrecorded.empty()) {
          EXPECT_NE(note.find(unspaced(content.unrecorded.back().title)), std::string::npos) << note;
        }
      }
    }
  }
}

// Two a sheet where two fit: on A4 the J-card, the four-panel and the U-card,
// each copy's list on its panel; five panels are refused with a reason and
// no bytes, and "long" takes four.
TEST_F(CardRendererTest, TwoCardsASheetInEachLayoutThatTakesThem) {
  for (const LayoutRow& layout : layouts()) {
    SCOPED_TRACE(layout.name);
    const std::vector<CardContent> cards = {test::japaneseTitle()};
    if (layout.layout == CardLayoutKind::Long5) {
      std::string bytes = "untouched", reason;
      EXPECT_FALSE(renderCards(cards, printIn(layout.layout, CardSheet::A4, 2), bytes, reason));
      EXPECT_EQ(bytes, "untouched");
      EXPECT_NE(reason.find("do not fit"), std::string::npos) << reason;
      continue;
    }
    const std::string pdf = renderPrint(cards, printIn(layout.layout, CardSheet::A4, 2));
    EXPECT_EQ(pageCount(pdf), 1);
    for (int slot = 0; slot < 2; ++slot) {
      const std::string list = unspaced(textIn(pdf, listPanel(cardPage(CardSheet::A4, slot, 2, 0, layout.layout))));
      EXPECT_NE(list.find("真夜中のドア"), std::string::npos) << "copy " << slot << ":\n" << list;
    }
  }
  CardContent noted = withNote(test::japaneseTitle());
  const std::string pdf = renderPrint({noted}, printIn(CardLayoutKind::Long, CardSheet::A4, 2));
  const std::string list = unspaced(textIn(pdf, cardPage(CardSheet::A4, 1, 2, 0, CardLayoutKind::Long4).list));
  EXPECT_NE(list.find("真夜中のドア"), std::string::npos) << list;
  // Alone on its sheet, "long" gives the note a panel of its own.
  const std::string alone = renderPrint({noted}, printIn(CardLayoutKind::Long, CardSheet::Card));
  const std::string note = unspaced(textIn(alone, cardPage(CardSheet::Card, 0, 1, 0, CardLayoutKind::Long5).note));
  EXPECT_NE(note.find(unspaced(noted.note)), std::string::npos) << note;
}
