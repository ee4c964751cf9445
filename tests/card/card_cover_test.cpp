// The cover on the card's front panel, read back with poppler-utils: the
// picture embedded at the size it was given and the pixels an inch that
// fill the panel, where it lies on the page, and a picture the card cannot
// read leaving the card as it would be without one. The pictures are made
// here with cjpeg and python3.
#include "card/card_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "card/card_fixtures.h"
#include "card/card_layout.h"
#include "support/pdf_tools.h"
#include "support/test_pictures.h"
#include "support/test_support.h"

namespace {

// One row of `pdfimages -list`.
struct ListedImage {
  int width = 0, height = 0;
  std::string encoding;
  int xPpi = 0, yPpi = 0;
};

std::vector<ListedImage> imagesOf(const std::string& pdf) {
  const test::CommandOutput listed = test::runCommand("pdfimages -list " + test::shellWord(pdf));
  EXPECT_EQ(listed.status, 0);
  std::vector<ListedImage> images;
  std::istringstream in(listed.text);
  std::string line;
  std::getline(in, line);  // the heading
  std::getline(in, line);  // the rule under it
  while (std::getline(in, line)) {
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    std::istringstream row(line);
    std::string page, num, type, color, comp, bpc, interp, object, id;
    ListedImage image;
    row >> page >> num >> type >> image.width >> image.height >> color >> comp >> bpc >> image.encoding >> interp >>
        object >> id >> image.xPpi >> image.yPpi;
    if (row) images.push_back(image);
  }
  return images;
}

CardContent withCover(const std::string& bytes, const std::string& name = "cover") {
  CardContent content = test::emptySideB();
  content.cover = {name, bytes};
  return content;
}

class CardCoverTest : public testing::Test {
 protected:
  // A picture of `width` by `height` pixels, its bytes.
  std::string picture(int width, int height, const std::string& format, test::Rgb colour = {200, 30, 30}) {
    const std::string path = dir.path() + "/p" + std::to_string(count++) + "." + format;
    EXPECT_TRUE(test::makePicture(path, width, height, format, colour));
    return test::readFile(path);
  }

  std::string render(const CardContent& content, const CardPrint& print, CardFitReport& fit) {
    std::string bytes, reason;
    EXPECT_TRUE(renderCards({content}, print, bytes, reason, &fit)) << reason;
    return dir.write("card" + std::to_string(count++) + ".pdf", bytes);
  }

  test::TempDir dir;
  int count = 0;
};

TEST_F(CardCoverTest, ThePictureFillsTheFrontPanelAtThePixelsAnInchItGives) {
  struct Row {
    const char* name;
    int width, height;
    const char* format;
    double bleedMm;
    const char* encoding;  // as the PDF holds it
    double ppi;            // filling 63.5 x 101.6 mm (and the bleed at three edges)
  };
  const Row rows[] = {
      {"a JPEG of the panel's shape at 300 dpi", 750, 1200, "jpg", 0, "jpeg", 300},
      {"a square JPEG: its height fills, its sides are cropped", 600, 600, "jpg", 0, "jpeg", 150},
      {"a wide PNG: its height fills", 1600, 900, "png", 0, "image", 900 / 4.0},
      {"a tall picture: its width fills", 500, 2000, "png", 0, "image", 200},
      {"a bleed of 3 mm: the picture fills that too", 750, 1200, "jpg", 3, "jpeg",
       1200 / ((101.6 + 6) / 25.4)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CardPrint print;
    print.bleedMm = row.bleedMm;
    CardFitReport fit;
    const std::string pdf = render(withCover(picture(row.width, row.height, row.format)), print, fit);
    const std::vector<ListedImage> images = imagesOf(pdf);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width, row.width);
    EXPECT_EQ(images[0].height, row.height);
    EXPECT_EQ(images[0].encoding, row.encoding) << "a JPEG is kept as it is";
    // One scale both ways: never stretched.
    EXPECT_NEAR(images[0].xPpi, row.ppi, 1);
    EXPECT_NEAR(images[0].yPpi, row.ppi, 1);
    EXPECT_NEAR(fit.coverPpi, row.ppi, 0.5);
    EXPECT_EQ(fit.coverProblem, "");
  }
}

TEST_F(CardCoverTest, ThePictureLiesOnTheFrontPanelTheListOnAWashOverIt) {
  const int dpi = 50;
  CardFitReport fit;
  const std::string pdf = render(withCover(picture(150, 240, "jpg", {220, 20, 20})), CardPrint{}, fit);
  const test::ColourImage image = test::renderColour(pdf, dpi);
  const CardPage page = cardPage(CardSheet::Card);
  const auto at = [&](double x, double y) { return image.at(static_cast<int>(x * dpi / 72), static_cast<int>(y * dpi / 72)); };
  const auto red = [](const unsigned char* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; };
  const auto washed = [](const unsigned char* p) { return p[0] > 220 && p[1] > 150 && p[1] < 235; };
  const auto white = [](const unsigned char* p) { return p[0] > 245 && p[1] > 245 && p[2] > 245; };
  // In the panel's margin, full strength; under the list, washed; on the spine, none.
  const double margin = (page.frontText.x - page.front.x) / 2;
  EXPECT_TRUE(red(at(page.front.x + margin, page.front.bottom() - margin)));
  EXPECT_TRUE(red(at(page.front.right() - margin, page.front.y + margin)));
  EXPECT_TRUE(washed(at(page.frontText.x + page.frontText.width / 2, page.frontText.bottom() - 5)));
  EXPECT_TRUE(white(at(page.spine.x + page.spine.width / 2, page.spine.bottom() - 5)));
}

TEST_F(CardCoverTest, APictureTheCardCannotReadLeavesTheCardWithoutOne) {
  struct Row {
    const char* name;
    std::string bytes;
    const char* problem;
  };
  const std::string jpeg = picture(30, 30, "jpg");
  const std::string png = picture(30, 30, "png");
  // A header that asks for ten billion pixels: refused before any is held.
  std::string huge = png;
  for (const std::size_t at : {16u, 20u}) huge.replace(at, 4, std::string("\x00\x01\x86\xA0", 4));
  const Row rows[] = {
      {"neither JPEG nor PNG", "GIF89a and more", "neither a JPEG nor a PNG"},
      {"a PNG too large", huge, "a picture of 100000 x 100000 pixels, more than the card reads"},
      {"a JPEG cut short", jpeg.substr(0, 40), "not a JPEG this card reads"},
      {"a PNG cut short", png.substr(0, 40), "not a PNG this card reads"},
  };
  CardFitReport plainFit;
  const std::string plain = test::readFile(render(test::emptySideB(), CardPrint{}, plainFit));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CardFitReport fit;
    const std::string pdf = render(withCover(row.bytes), CardPrint{}, fit);
    EXPECT_EQ(fit.coverProblem.rfind(row.problem, 0), 0u) << fit.coverProblem;
    EXPECT_EQ(fit.coverPpi, 0);
    EXPECT_TRUE(imagesOf(pdf).empty());
    EXPECT_EQ(test::pdfText(pdf, 0, 0, 1000, 1000), test::pdfText(dir.write("plain.pdf", plain), 0, 0, 1000, 1000));
  }
}

TEST_F(CardCoverTest, EveryPageOfSeveralTapesAndEveryFormHasIt) {
  CardContent one = withCover(picture(750, 1200, "png"));
  CardContent two = one;
  one.pageLabel = "1/2";
  two.pageLabel = "2/2";
  std::string bytes, reason;
  CardFitReport fit;
  ASSERT_TRUE(renderCards({one, two}, CardPrint{}, bytes, reason, &fit)) << reason;
  const std::vector<ListedImage> images = imagesOf(dir.write("two.pdf", bytes));
  EXPECT_EQ(images.size(), 2u);
  for (const CardFormat format : {CardFormat::Svg, CardFormat::Png}) {
    CardPrint print;
    print.format = format;
    print.dpi = 100;
    bytes.clear();
    ASSERT_TRUE(renderCards({one}, print, bytes, reason, &fit)) << reason;
    EXPECT_NEAR(fit.coverPpi, 300, 0.5);
    if (format == CardFormat::Svg) {
      EXPECT_NE(bytes.find("<image"), std::string::npos);
    }
  }
}

}  // namespace
