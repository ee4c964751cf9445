// card_renderer.h - the insert card of a plan as a PDF (a page a sheet), an SVG
// or a PNG, one card or two a sheet, drawn
// with cairo and laid out with Pango in a Japanese font chosen through
// fontconfig. Writes no file: the caller gets the bytes and puts them where
// they belong.
#pragma once

#include <string>
#include <vector>

#include "card/card_content.h"

// The family the card is set in (Debian's fonts-ipaexfont-gothic): one font for
// the Japanese and the Latin texts, embedded in the PDF as a subset.
inline constexpr const char* cardFontFamily = "IPAexGothic";

// How the card was made to fit, for a caller that wants to tell: the front
// list's type size, every text the ellipsis shortened, as given, and what of
// that the user should be told (the back flap's note or unrecorded list cut:
// a shortened artist is the list's rule, not news), as English phrases.
struct CardFitReport {
  double listSize = 0;
  std::vector<std::string> shortened;
  std::vector<std::string> notes;
  // The cover's pixels an inch on the front panel, the least of the pages'
  // (0: none drawn); why a cover given could not be drawn ("" when it was).
  double coverPpi = 0;
  std::string coverProblem;
};

// Renders the card of one tape as a one-page PDF into `pdf`. False when rendering failed,
// with `pdf` untouched and `reason` saying why in a lower-case English phrase:
// the font is not installed, a text has a character no installed font can
// show (a card of empty boxes is no card), or cairo failed.
bool renderCardPdf(const CardContent& content, CardSheet sheet, std::string& pdf, std::string& reason,
                   CardFitReport* fit = nullptr, const std::string& fontFamily = cardFontFamily);

// The cards of several tapes, one page each in the order given, in one PDF.
// As renderCardPdf; `fit` gathers every page's shortened texts and the
// smallest list size. No pages is a failure.
bool renderCardPagesPdf(const std::vector<CardContent>& pages, CardSheet sheet, std::string& pdf, std::string& reason,
                        CardFitReport* fit = nullptr, const std::string& fontFamily = cardFontFamily);

// The PNG's resolutions: from the screen's to the finest a home printer uses.
inline constexpr int minCardDpi = 72;
inline constexpr int maxCardDpi = 600;

// The cards of one or several tapes as `print` asks: on its sheet, one or two
// a sheet in the order given (a lone tape two a sheet twice), as a PDF of as
// many pages as sheets, or as an SVG or a PNG of one sheet (more sheets are a
// failure), the same drawing on each. As renderCardPagesPdf otherwise.
bool renderCards(const std::vector<CardContent>& cards, const CardPrint& print, std::string& bytes,
                 std::string& reason, CardFitReport* fit = nullptr, const std::string& fontFamily = cardFontFamily);

// The shell labels of one or several tapes on the first sheet of
// labelSheets: for each tape a side A and a side B label, side by side on one
// row of the sheet, each with the title, its side, its tracks' count and time,
// the tape and the note; a PDF of as many pages as sheets, or an SVG or a PNG
// of one (`print`'s sheet and count a sheet are not read). As renderCards
// otherwise.
bool renderLabels(const std::vector<CardContent>& tapes, const CardPrint& print, std::string& bytes,
                  std::string& reason, const std::string& fontFamily = cardFontFamily);
