// The one file that speaks to cairo, Pango and fontconfig. Geometry and the
// fitting rules come from card_layout; this file measures texts, asks those
// rules for sizes and widths, and draws.
#include "card/card_renderer.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <glib-object.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "card/card_cover.h"
#include "card/card_layout.h"
#include "texts.h"

namespace {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct GObjectDeleter {
  void operator()(void* object) const { g_object_unref(object); }
};
struct FontDescriptionDeleter {
  void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

// --- The font ---

// Fontconfig always answers with some font; the card's family is there only
// when the answer carries its name, and it is a Japanese font only when it has
// kana and kanji.
bool fontInstalled(const std::string& family, std::string& reason) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) {
    reason = "fontconfig could not be asked for fonts";
    return false;
  }
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  bool named = false;
  bool japanese = false;
  if (match != nullptr) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
      if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0) named = true;
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch)
      japanese = FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 0x65E5);  // あ, 日
    FcPatternDestroy(match);
  }
  if (!named) {
    reason = "the font \"" + family + "\" is not installed (Debian package fonts-ipaexfont-gothic)";
    return false;
  }
  if (!japanese) {
    reason = "the font \"" + family + "\" has no Japanese characters";
    return false;
  }
  return true;
}

// Texts come from data files; a broken byte sequence becomes U+FFFD rather
// than reaching Pango, which would refuse the whole text.
std::string validUtf8(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result(valid);
  g_free(valid);
  return result;
}

// --- Setting text ---

// One Pango layout, reused for every text of the page. Lines are placed at the
// layout rules' pitch, each centred on its line by its logical height, so the
// spacing does not depend on the font's own line height.
class TextSetter {
 public:
  // A font map of its own, released with the setter, so the fonts and
  // patterns it caches do not outlive the card.
  TextSetter(cairo_t* cr, const std::string& family)
      : cr_(cr),
        fontMap_(pango_cairo_font_map_new()),
        context_(pango_font_map_create_context(fontMap_.get())),
        font_(pango_font_description_new()) {
    pango_cairo_update_context(cr, context_.get());
    layout_.reset(pango_layout_new(context_.get()));
    pango_font_description_set_family(font_.get(), family.c_str());
    PangoContext* context = context_.get();
    // Unrounded positions keep widths proportional to the size, as the
    // fitting rules assume.
    pango_context_set_round_glyph_positions(context, FALSE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_layout_set_single_paragraph_mode(layout_.get(), TRUE);
  }

  // The text's width on one line at measureSize.
  double naturalWidth(const std::string& text) {
    set(text, measureSize, -1, PANGO_ALIGN_LEFT, PANGO_ELLIPSIZE_NONE);
    return static_cast<double>(logical().width) / PANGO_SCALE;
  }

  // One line with its line box's top at y, shortened with an ellipsis to `width`.
  void line(const std::string& text, double x, double y, double width, double size,
            PangoAlignment align = PANGO_ALIGN_LEFT) {
    if (text.empty() || width <= 0) return;
    set(text, size, width, align, PANGO_ELLIPSIZE_END);
    noteUnknownGlyphs(text);
    noteShortened(text);
    showLine(pango_layout_get_line_readonly(layout_.get(), 0), x, y, size);
  }

  // How many lines the text takes wrapped to `width`.
  int wrappedLines(const std::string& text, double width, double size) {
    set(text, size, width, PANGO_ALIGN_LEFT, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_single_paragraph_mode(layout_.get(), FALSE);
    pango_layout_set_wrap(layout_.get(), PANGO_WRAP_WORD_CHAR);
    const int lines = pango_layout_get_line_count(layout_.get());
    pango_layout_set_single_paragraph_mode(layout_.get(), TRUE);
    return lines;
  }

  // The text wrapped to `width` in at most `maxLines` lines, the last one
  // shortened with an ellipsis when the text goes on.
  void paragraph(const std::string& text, double x, double y, double width, double size, int maxLines) {
    if (text.empty() || width <= 0 || maxLines <= 0) return;
    set(text, size, width, PANGO_ALIGN_LEFT, PANGO_ELLIPSIZE_END);
    pango_layout_set_wrap(layout_.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_height(layout_.get(), -maxLines);
    noteUnknownGlyphs(text);
    noteShortened(text);
    const int lines = std::min(maxLines, pango_layout_get_line_count(layout_.get()));
    for (int i = 0; i < lines; ++i)
      showLine(pango_layout_get_line_readonly(layout_.get(), i), x, y + i * linePitch * size, size);
    pango_layout_set_height(layout_.get(), -1);
  }

  // Upright CJK down a turned line, Latin turned with the line, as on the
  // spine of a Japanese tape; false for plain turned text.
  void setUpright(bool upright) {
    pango_context_set_base_gravity(context_.get(), upright ? PANGO_GRAVITY_AUTO : PANGO_GRAVITY_SOUTH);
    pango_context_set_gravity_hint(context_.get(), PANGO_GRAVITY_HINT_NATURAL);
    pango_layout_context_changed(layout_.get());
  }

  // The first text that had a character no installed font could show.
  const std::string& missingGlyphText() const { return missing_; }
  bool glyphsMissing() const { return missingCount_ > 0; }
  std::vector<std::string>& shortened() { return shortened_; }
  // What the user should hear of: a text shortened that is no list's column.
  std::vector<std::string>& notes() { return notes_; }

 private:
  void set(const std::string& text, double size, double width, PangoAlignment align, PangoEllipsizeMode ellipsize) {
    pango_cairo_update_layout(cr_, layout_.get());  // the gravity follows the turn of the page
    pango_font_description_set_absolute_size(font_.get(), size * PANGO_SCALE);
    pango_layout_set_font_description(layout_.get(), font_.get());
    // With a 64th of a point to spare: a column exactly as wide as its widest
    // text, measured at another size, must not shorten that text.
    pango_layout_set_width(layout_.get(),
                           width < 0 ? -1 : static_cast<int>(std::ceil((width + 1.0 / 64) * PANGO_SCALE)));
    pango_layout_set_alignment(layout_.get(), align);
    pango_layout_set_ellipsize(layout_.get(), ellipsize);
    pango_layout_set_wrap(layout_.get(), PANGO_WRAP_WORD);
    const std::string valid = controlsAsBlanks(validUtf8(text));
    pango_layout_set_text(layout_.get(), valid.data(), static_cast<int>(valid.size()));
  }

  PangoRectangle logical() {
    PangoRectangle rect;
    pango_layout_get_extents(layout_.get(), nullptr, &rect);
    return rect;
  }

  void showLine(PangoLayoutLine* layoutLine, double x, double top, double size) {
    if (layoutLine == nullptr) return;
    PangoRectangle rect;
    pango_layout_line_get_extents(layoutLine, nullptr, &rect);
    const double height = static_cast<double>(rect.height) / PANGO_SCALE;
    const double baseline = top + (linePitch * size - height) / 2 - static_cast<double>(rect.y) / PANGO_SCALE;
    const double offset = lineOffset(layoutLine);
    cairo_move_to(cr_, x + offset, baseline);
    pango_cairo_show_layout_line(cr_, layoutLine);
  }

  // How far right of the layout's left edge the line's origin lies: Pango
  // keeps an aligned line's offset with the layout, not with the line.
  double lineOffset(PangoLayoutLine* layoutLine) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout_.get());
    double offset = 0;
    do {
      if (pango_layout_iter_get_line_readonly(iter) == layoutLine) {
        PangoRectangle rect;
        pango_layout_iter_get_line_extents(iter, nullptr, &rect);
        PangoRectangle own;
        pango_layout_line_get_extents(layoutLine, nullptr, &own);
        offset = static_cast<double>(rect.x - own.x) / PANGO_SCALE;
        break;
      }
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return offset;
  }

  void noteShortened(const std::string& text) {
    if (pango_layout_is_ellipsized(layout_.get())) shortened_.push_back(text);
  }

  void noteUnknownGlyphs(const std::string& text) {
    const int unknown = pango_layout_get_unknown_glyphs_count(layout_.get());
    if (unknown > 0 && missingCount_ == 0) missing_ = validUtf8(text);
    missingCount_ += unknown;
  }

  cairo_t* cr_;
  std::unique_ptr<PangoFontMap, GObjectDeleter> fontMap_;
  std::unique_ptr<PangoContext, GObjectDeleter> context_;
  std::unique_ptr<PangoLayout, GObjectDeleter> layout_;
  std::unique_ptr<PangoFontDescription, FontDescriptionDeleter> font_;
  std::string missing_;
  int missingCount_ = 0;
  std::vector<std::string> shortened_;
  std::vector<std::string> notes_;
};

// --- The panels ---

void measureSide(TextSetter& text, const std::vector<CardTrack>& side, const CardContent& content, bool artists,
                 ListMeasure& m, std::vector<RowMeasure>& rows) {
  const std::vector<int64_t> starts = startTimes(side, content.tape);
  for (std::size_t i = 0; i < side.size(); ++i) {
    RowMeasure row{text.naturalWidth(side[i].title), artists ? text.naturalWidth(side[i].artist) : 0};
    m.number = std::max(m.number, text.naturalWidth(std::to_string(i + 1)));
    m.title = std::max(m.title, row.title);
    m.artist = std::max(m.artist, row.artist);
    m.time = std::max(m.time, text.naturalWidth(clockText(side[i].seconds)));
    if (content.startTimes) m.start = std::max(m.start, text.naturalWidth(clockText(starts[i])));
    rows.push_back(row);
  }
  if (side.empty()) rows.push_back({});  // the empty side's dash
}

void fillRect(cairo_t* cr, double x, double y, double width, double height, double red, double green, double blue) {
  if (width <= 0 || height <= 0) return;
  cairo_set_source_rgb(cr, red, green, blue);
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
}

void fillRect(cairo_t* cr, double x, double y, double width, double height, double grey) {
  fillRect(cr, x, y, width, height, grey, grey, grey);
}

// The shades of a side's bar: the tape used, the tape left; past the tape's
// end a red that prints as a grey between the two on a black and white printer.
constexpr double usedGrey = 0.2;
constexpr double freeGrey = 0.82;
constexpr double overRed = 0.9, overGreen = 0.3, overBlue = 0.2;
// Start times are set lighter than the list, as a counter beside it.
constexpr double startGrey = 0.4;

class FrontPanel {
 public:
  FrontPanel(cairo_t* cr, TextSetter& text, const CardRect& area) : cr_(cr), text_(text), area_(area) {}

  // Returns the list's type size.
  double draw(const CardContent& content) {
    // One artist for the whole tape is said under the title; one for a side,
    // on its heading's line.
    std::vector<CardTrack> all = content.sideA;
    all.insert(all.end(), content.sideB.begin(), content.sideB.end());
    const std::string tapeArtist = oneArtist(all);
    const std::string artistA = tapeArtist.empty() ? oneArtist(content.sideA) : "";
    const std::string artistB = tapeArtist.empty() ? oneArtist(content.sideB) : "";
    ListMeasure measure;
    measure.rowsA = std::max<int>(1, static_cast<int>(content.sideA.size()));
    measure.rowsB = std::max<int>(1, static_cast<int>(content.sideB.size()));
    measure.artistsA = tapeArtist.empty() && artistA.empty();
    measure.artistsB = tapeArtist.empty() && artistB.empty();
    measure.artistLine = !tapeArtist.empty();
    measureSide(text_, content.sideA, content, measure.artistsA, measure, measure.a);
    measureSide(text_, content.sideB, content, measure.artistsB, measure, measure.b);
    measure.frontTitle = text_.naturalWidth(content.title);
    // Widths promise what the words may not keep: a row whose text wraps to
    // more lines than it was given asks for a smaller size.
    for (double largest = largestListSize;; largest = fit_.size - 0.5) {
      fit_ = fitTrackList(measure, area_.width, area_.height, largest);
      if (fit_.size <= smallestTypeSize || wrapsAsPlanned(content, measure)) break;
    }
    const double size = fit_.size;

    double y = area_.y;
    const TitleFit& title = fit_.heading;
    // The title's first line keeps the title's full line box, so the list
    // starts where it would under a title of one line.
    text_.paragraph(content.title, area_.x, y + (titleScale * size - title.size) * linePitch / 2, area_.width,
                    title.size, title.lines);
    y += titleScale * size * linePitch + (title.lines - 1) * title.size * linePitch;
    if (!tapeArtist.empty()) {
      text_.line(tapeArtist, area_.x, y, area_.width, fitSize(text_.naturalWidth(tapeArtist), area_.width, size, smallestTypeSize));
      y += linePitch * size;
    }
    // A tape of a set says which on the tape line's right, clear of the name.
    double tapeWidth = area_.width;
    if (!content.pageLabel.empty()) {
      const double label = text_.naturalWidth(content.pageLabel) * size / measureSize;
      text_.line(content.pageLabel, area_.right() - label, y, label, size, PANGO_ALIGN_RIGHT);
      tapeWidth -= label + columnGap * size;
    }
    const int64_t longest = std::max(sideTotal(content.sideA, content.tape), sideTotal(content.sideB, content.tape));
    text_.line(tapeLine(content.tape, content.targetSeconds, longest, content.english), area_.x, y, tapeWidth, size);
    y += linePitch * size;
    const int64_t length = barLength(content);
    const std::string headingA = cardWords(content.english, texts::ja::cardSideA, texts::en::cardSideA);
    const std::string headingB = cardWords(content.english, texts::ja::cardSideB, texts::en::cardSideB);
    const SideRows rows = rowsShown(size, area_.height, measure.rowsA, measure.rowsB, fit_.extra);
    // Rows cut short have no room for second lines.
    const bool allShown = rows.a == measure.rowsA && rows.b == measure.rowsB;
    y = side({headingA, artistA, content.sideA, allShown ? fit_.linesA : std::vector<int>{}, measure.artistsA}, content,
             length, longest, rows.a, y);
    side({headingB, artistB, content.sideB, allShown ? fit_.linesB : std::vector<int>{}, measure.artistsB}, content,
         length, longest, rows.b, y);
    return size;
  }

 private:
  bool wrapsAsPlanned(const CardContent& content, const ListMeasure& measure) {
    const auto side = [&](const std::vector<CardTrack>& tracks, const std::vector<int>& lines, bool artists) {
      const double room = titleWidth(fit_, artists);
      for (std::size_t i = 0; i < tracks.size() && i < lines.size(); ++i) {
        if (lines[i] < 2) continue;
        if (text_.wrappedLines(tracks[i].title, room, fit_.size) > 2) return false;
        if (artists && text_.wrappedLines(tracks[i].artist, fit_.artist, fit_.size) > 2) return false;
      }
      return true;
    };
    return side(content.sideA, fit_.linesA, measure.artistsA) && side(content.sideB, fit_.linesB, measure.artistsB);
  }

  struct Side {
    std::string heading;
    std::string artist;  // the side's one artist, on its heading's line; "" for none
    const std::vector<CardTrack>& tracks;
    std::vector<int> lines;  // each row's; empty: one each
    bool artists;            // each row shows its artist
  };

  double side(const Side& s, const CardContent& content, int64_t length, int64_t longest, int rows, double y) {
    const std::vector<CardTrack>& tracks = s.tracks;
    const double size = fit_.size;
    const double pitch = linePitch * size;
    const double timeX = area_.right() - fit_.time;
    const int64_t total = sideTotal(tracks, content.tape);
    y += sideGap * size;
    // The heading's line has no other columns: the total may be wider than
    // the times below it.
    const std::string totalText = clockText(total);
    const double totalWidth = text_.naturalWidth(totalText) * size / measureSize;
    const double headingWidth = text_.naturalWidth(s.heading) * size / measureSize;
    text_.line(s.heading, area_.x, y, area_.width / 2, size);
    text_.line(totalText, area_.x + area_.width / 2, y, area_.width / 2, size, PANGO_ALIGN_RIGHT);
    if (!s.artist.empty()) {
      const double x = area_.x + headingWidth + fit_.gap;
      const double room = area_.right() - totalWidth - fit_.gap - x;
      text_.line(s.artist, x, y, room, fitSize(text_.naturalWidth(s.artist), room, size, smallestTypeSize));
    }
    bar(y + pitch, barDepth * size, barParts(total, length, longest));
    y += pitch + (barDepth + barSpace) * size;
    if (tracks.empty()) {
      text_.line("—", area_.x + fit_.number + fit_.gap, y, fit_.title, size);
      return y + pitch;
    }
    const double startX = area_.x + fit_.number + fit_.gap;
    const double titleX = fit_.start > 0 ? startX + fit_.start + fit_.gap : startX;
    const double titleRoom = titleWidth(fit_, s.artists);
    const double artistX = titleX + fit_.title + fit_.gap;
    const std::vector<int64_t> starts = startTimes(tracks, content.tape);
    // A side with more rows than it is given shows what fits and counts
    // the rest in its last row.
    const std::size_t shown =
        tracks.size() <= static_cast<std::size_t>(rows) ? tracks.size() : static_cast<std::size_t>(std::max(0, rows - 1));
    for (std::size_t i = shown; i < tracks.size(); ++i) text_.shortened().push_back(tracks[i].title);
    for (std::size_t i = 0; i < shown; ++i) {
      const int lines = i < s.lines.size() ? s.lines[i] : 1;
      text_.line(std::to_string(i + 1), area_.x, y, fit_.number, size, PANGO_ALIGN_RIGHT);
      if (fit_.start > 0) {
        cairo_set_source_rgb(cr_, startGrey, startGrey, startGrey);
        text_.line(clockText(starts[i]), startX, y, fit_.start, size, PANGO_ALIGN_RIGHT);
        cairo_set_source_rgb(cr_, 0, 0, 0);
      }
      text_.paragraph(tracks[i].title, titleX, y, titleRoom, size, lines);
      if (s.artists) text_.paragraph(tracks[i].artist, artistX, y, fit_.artist, size, lines);
      text_.line(clockText(tracks[i].seconds), timeX, y, fit_.time, size, PANGO_ALIGN_RIGHT);
      y += lines * pitch;
    }
    if (shown < tracks.size()) {
      text_.line(cardWords(content.english, texts::ja::cardMoreBefore, texts::en::cardMoreBefore) +
                     std::to_string(tracks.size() - shown) +
                     cardWords(content.english, texts::ja::cardMoreAfter, texts::en::cardMoreAfter),
                 titleX, y, area_.right() - titleX, size);
      y += pitch;
    }
    return y;
  }

  // Under a side's heading: the used tape dark from the left, the free tape
  // light after it, what runs past the tape's end red.
  void bar(double y, double depth, const BarParts& parts) {
    cairo_save(cr_);
    const double used = area_.width * parts.used;
    const double left = area_.width * parts.left;
    fillRect(cr_, area_.x, y, used, depth, usedGrey);
    fillRect(cr_, area_.x + used, y, left, depth, freeGrey);
    fillRect(cr_, area_.x + used + left, y, area_.width * parts.over, depth, overRed, overGreen, overBlue);
    cairo_restore(cr_);
  }

  cairo_t* cr_;
  TextSetter& text_;
  CardRect area_;
  ListFit fit_;
};

// The spine and the flap are set turned a quarter clockwise: their lines run
// down the card, along the panel's length.
template <typename Draw>
void turned(cairo_t* cr, const CardRect& area, Draw draw) {
  cairo_save(cr);
  cairo_translate(cr, area.right(), area.y);
  cairo_rotate(cr, std::numbers::pi / 2);
  draw(area.height, area.width);  // the line length, the depth across the lines
  cairo_restore(cr);
}

constexpr double largestSpineSize = 11.0;

// A tape of a set ends the spine with its label, which the title's ellipsis
// never reaches: on a shelf the label is what finds the tape.
void drawSpine(cairo_t* cr, TextSetter& text, const CardRect& area, const std::string& title,
               const std::string& label) {
  turned(cr, area, [&](double length, double depth) {
    const double largest = std::min(largestSpineSize, depth / linePitch);
    text.setUpright(true);
    double titleLength = length;
    double labelSize = largest;
    if (!label.empty()) {
      labelSize = fitSize(text.naturalWidth(label), length / 4, largest, smallestTypeSize);
      const double labelLength = text.naturalWidth(label) * labelSize / measureSize;
      text.line(label, length - labelLength, (depth - linePitch * labelSize) / 2, labelLength, labelSize,
                PANGO_ALIGN_RIGHT);
      titleLength -= labelLength + columnGap * labelSize;
    }
    const double size = fitSize(text.naturalWidth(title), titleLength, largest, smallestTypeSize);
    text.line(title, 0, (depth - linePitch * size) / 2, titleLength, size, PANGO_ALIGN_CENTER);
    text.setUpright(false);
  });
}

// The origin is a footnote, set light.
constexpr double originGrey = 0.35;

// The note's lines, a blank line kept as one, at the most one fewer than the
// flap holds when there are unrecorded tracks: their list, as one paragraph,
// keeps at least its first line ("未収録　" and the first titles, shortened with
// an ellipsis) however long the note is. All at one size never larger than the
// front list's; the plan's origin at the smallest size on the flap's last line.
// What does not fit at the smallest size is shortened, the unrecorded tracks
// before the note, and the setter notes each of the two it shortened. The
// back flap is set along its length; a panel of the note (a long card's, the
// U-card's back) upright, as a page.
enum class FlapSetting { Turned, Upright };

void drawFlap(cairo_t* cr, TextSetter& text, const CardRect& area, const CardContent& content, double largest,
              FlapSetting setting = FlapSetting::Turned, bool withOrigin = true) {
  std::vector<std::string> note;
  // A line break of any kind, CR LF as one, starts a line: Pango would show a
  // lone carriage return as a character.
  for (std::size_t from = 0; from < content.note.size();) {
    const std::size_t end = std::min(content.note.find_first_of("\r\n", from), content.note.size());
    note.push_back(content.note.substr(from, end - from));
    from = end + (content.note.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  // Blank lines at the end would only take room.
  while (!note.empty() && note.back().find_first_not_of(' ') == std::string::npos) note.pop_back();
  std::string list;
  if (!content.unrecorded.empty()) {
    list = cardWords(content.english, texts::ja::cardUnrecorded, texts::en::cardUnrecorded);
    for (std::size_t i = 0; i < content.unrecorded.size(); ++i) {
      if (i > 0) list += " / ";
      list += content.unrecorded[i].title + " " + clockText(content.unrecorded[i].seconds);
    }
  }
  const auto linesOf = [&](const std::string& p, double length, double s) {
    return p.empty() ? 1 : text.wrappedLines(p, length, s);
  };
  const std::string origin = content.origin.empty() ? "taplan" : "taplan · " + content.origin;
  const auto set = [&](double length, double depth) {
    const double originTop = withOrigin ? depth - linePitch * smallestTypeSize : depth;
    double size = smallestTypeSize;
    for (double s = largest; s >= smallestTypeSize; s -= 0.5) {
      int lines = list.empty() ? 0 : linesOf(list, length, s);
      for (const std::string& p : note) lines += linesOf(p, length, s);
      if (lines <= linesIn(originTop, s)) {
        size = s;
        break;
      }
    }
    const int room = linesIn(originTop, size);
    const int noteRoom = list.empty() ? room : std::max(0, room - 1);
    int used = 0;
    bool noteCut = false;
    for (std::size_t i = 0; i < note.size(); ++i) {
      const std::string& p = note[i];
      if (used >= noteRoom) {
        if (!p.empty()) text.shortened().push_back(p);
        noteCut = true;
        continue;
      }
      const int needed = linesOf(p, length, size);
      const int lines = std::min(noteRoom - used, needed);
      // The last line there is room for ends in an ellipsis when lines follow
      // it, as a line cut short does.
      const bool more = used + lines == noteRoom && i + 1 < note.size();
      noteCut = noteCut || lines < needed || more;
      text.paragraph(more ? p + "…" : p, 0, used * linePitch * size, length, size, lines);
      used += lines;
    }
    if (noteCut) text.notes().push_back("the card's note is longer than the back flap holds: shortened with an ellipsis");
    if (!list.empty()) {
      const int listRoom = room - used;
      if (listRoom > 0) text.paragraph(list, 0, used * linePitch * size, length, size, listRoom);
      else text.shortened().push_back(list);
      if (linesOf(list, length, size) > listRoom) {
        text.notes().push_back("the card's back flap holds only the start of the list of " +
                               std::to_string(content.unrecorded.size()) +
                               " unrecorded tracks: shortened with an ellipsis");
      }
    }
    if (!withOrigin) return;
    cairo_set_source_rgb(cr, originGrey, originGrey, originGrey);
    text.line(origin, 0, originTop, length, smallestTypeSize);
    cairo_set_source_rgb(cr, 0, 0, 0);
  };
  if (setting == FlapSetting::Turned) {
    turned(cr, area, set);
    return;
  }
  cairo_save(cr);
  cairo_translate(cr, area.x, area.y);
  set(area.width, area.height);
  cairo_restore(cr);
}

// The tape line with the tape's number in a set ("C-60  2/3"), for a panel
// that says it without the front's columns.
std::string tapeAndNumber(const CardContent& content) {
  const int64_t longest = std::max(sideTotal(content.sideA, content.tape), sideTotal(content.sideB, content.tape));
  std::string tape = tapeLine(content.tape, content.targetSeconds, longest, content.english);
  if (!content.pageLabel.empty()) tape += (tape.empty() ? "" : "  ") + content.pageLabel;
  return tape;
}

// A long card's front, its list on a panel of its own: the title large, on up
// to four lines, the tape's one artist no larger, and the tape line with the
// tape's number in a set, from the panel's top.
constexpr double largestCoverSize = 18.0;
constexpr int coverTitleLines = 4;

// Returns where the text ends; with `draw` false it only measures, for the
// wash a cover picture gets behind it.
double drawCover(TextSetter& text, const CardRect& area, const CardContent& content, bool draw = true) {
  double size = smallestTypeSize;
  for (double s = largestCoverSize; s >= smallestTypeSize; s -= 0.5) {
    if (text.wrappedLines(content.title, area.width, s) <= coverTitleLines) {
      size = s;
      break;
    }
  }
  const int lines = std::min(coverTitleLines, text.wrappedLines(content.title, area.width, size));
  if (draw) text.paragraph(content.title, area.x, area.y, area.width, size, coverTitleLines);
  double y = area.y + lines * linePitch * size;
  std::vector<CardTrack> all = content.sideA;
  all.insert(all.end(), content.sideB.begin(), content.sideB.end());
  if (const std::string artist = oneArtist(all); !artist.empty()) {
    const double artistSize =
        fitSize(text.naturalWidth(artist), area.width, std::min(2 * largestCoverSize / 3, size), smallestTypeSize);
    if (draw) text.line(artist, area.x, y, area.width, artistSize);
    y += linePitch * artistSize;
  }
  if (draw) text.line(tapeAndNumber(content), area.x, y, area.width, largestListSize);
  return y + linePitch * largestListSize;
}

// One card on its page, each panel the layout has; returns the list's type
// size. A long card's list has its panel and the front the title; a note's
// panel takes the note and the unrecorded, and leaves the back flap (when
// there is one) the tape line and the origin.
double drawCard(cairo_t* cr, TextSetter& text, const CardPage& page, const CardContent& content) {
  const bool listApart = page.list.width > 0;
  const double listSize = FrontPanel(cr, text, listApart ? page.listText : page.frontText).draw(content);
  if (listApart) drawCover(text, page.frontText, content);
  drawSpine(cr, text, page.spineText, content.title, content.pageLabel);
  const bool noteApart = page.note.width > 0;
  const bool flap = page.flap.width > 0;
  if (noteApart) drawFlap(cr, text, page.noteText, content, largestListSize, FlapSetting::Upright, !flap);
  if (flap && !noteApart) drawFlap(cr, text, page.flapText, content, listSize);
  if (flap && noteApart) {
    CardContent back;
    back.note = tapeAndNumber(content);
    back.origin = content.origin;
    drawFlap(cr, text, page.flapText, back, listSize);
  }
  return listSize;
}

// --- Marks ---

void stroke(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

// The card alone: its page edges are the cuts, and a print on larger paper
// loses them, so each corner gets an L along its two edges and each fold a
// dashed hairline from edge to edge, where the crease hides it.
void drawCardMarks(cairo_t* cr, const CardPage& page) {
  const double mm = pointsPerMm;
  const CardRect& c = page.card;
  constexpr double width = 0.4;
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, width);
  // Inside the page by half the line, so the mark is printed whole.
  const double in = width / 2;
  for (double x : {c.x + in, c.right() - in}) {
    for (double y : {c.y + in, c.bottom() - in}) {
      const double across = x < c.x + c.width / 2 ? 1 : -1;
      const double down = y < c.y + c.height / 2 ? 1 : -1;
      cairo_move_to(cr, x + across * cornerMarkMm * mm, y);
      cairo_line_to(cr, x, y);
      cairo_line_to(cr, x, y + down * cornerMarkMm * mm);
      cairo_stroke(cr);
    }
  }
  cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
  cairo_set_line_width(cr, 0.25);
  const double dash[] = {1 * mm, 0.7 * mm};
  cairo_set_dash(cr, dash, 2, 0);
  for (const double x : page.folds) stroke(cr, x, c.y, x, c.bottom());
  cairo_restore(cr);
}

// A4 and Letter, and the card with a bleed: crop marks and fold marks outside
// each card, beyond the bleed.
void drawSheetMarks(cairo_t* cr, const CardPage& page, double bleedMm) {
  const double mm = pointsPerMm;
  const double from = markStartMm(bleedMm) * mm;
  const double to = from + markLengthMm * mm;
  const CardRect& c = page.card;
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.25);
  // Crop marks: the card's edges continued outwards, clear of the corner.
  for (double x : {c.x, c.right()}) {
    for (double y : {c.y, c.bottom()}) {
      const double out = x == c.x ? -1 : 1;
      const double down = y == c.y ? -1 : 1;
      stroke(cr, x + out * from, y, x + out * to, y);
      stroke(cr, x, y + down * from, x, y + down * to);
    }
  }
  // Fold marks, dashed, above and below each fold.
  const double dash[] = {1 * mm, 0.7 * mm};
  cairo_set_dash(cr, dash, 2, 0);
  for (const double x : page.folds) {
    stroke(cr, x, c.y - from, x, c.y - to);
    stroke(cr, x, c.bottom() + from, x, c.bottom() + to);
  }
  cairo_restore(cr);
}

// Under the sheet's last card, a ruler: 100 mm with a tick every
// millimetre, so a print scaled by the printer shows at once.
void drawRuler(cairo_t* cr, TextSetter& text, const RulerPlace& at) {
  const double mm = pointsPerMm;
  const double x0 = at.x;
  const double y0 = at.y;
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.25);
  stroke(cr, x0, y0, x0 + 100 * mm, y0);
  for (int i = 0; i <= 100; ++i) {
    const double length = i % 10 == 0 ? 4 : i % 5 == 0 ? 2.5 : 1.5;
    stroke(cr, x0 + i * mm, y0, x0 + i * mm, y0 - length * mm);
  }
  cairo_restore(cr);
  for (int i = 0; i <= 100; i += 10)
    text.line(std::to_string(i), x0 + i * mm - 5 * mm, y0 + 0.5 * mm, 10 * mm, 6, PANGO_ALIGN_CENTER);
  text.line("100 mm", x0 + 100 * mm + 4 * mm, y0 + 0.5 * mm, 20 * mm, 6);
  text.line("Print at actual size: the ruler above measures 100 mm.", x0, y0 + 6 * mm, 120 * mm, 7);
  text.line("Cut along the crop marks, fold at the dashed fold marks.", x0, y0 + 10 * mm, 120 * mm, 7);
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  } catch (...) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool renderCardPdf(const CardContent& content, CardSheet sheet, std::string& pdf, std::string& reason,
                   CardFitReport* fit, const std::string& fontFamily) {
  return renderCardPagesPdf({content}, sheet, pdf, reason, fit, fontFamily);
}

bool renderCardPagesPdf(const std::vector<CardContent>& pages, CardSheet sheet, std::string& pdf, std::string& reason,
                        CardFitReport* fit, const std::string& fontFamily) {
  CardPrint print;
  print.sheet = sheet;
  return renderCards(pages, print, pdf, reason, fit, fontFamily);
}

namespace {

// The surface of the form asked for, `width` by `height` points, writing into `out`.
cairo_surface_t* surfaceFor(const CardPrint& print, double width, double height, std::string& out) {
  switch (print.format) {
    case CardFormat::Svg: {
      cairo_surface_t* svg = cairo_svg_surface_create_for_stream(appendBytes, &out, width, height);
      cairo_svg_surface_set_document_unit(svg, CAIRO_SVG_UNIT_PT);
      return svg;
    }
    case CardFormat::Png:
      return cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(width * print.dpi / 72.0)),
                                        static_cast<int>(std::lround(height * print.dpi / 72.0)));
    case CardFormat::Pdf:
      break;
  }
  return cairo_pdf_surface_create_for_stream(appendBytes, &out, width, height);
}

}  // namespace

namespace {

// Draws `sheets` sheets of `width` by `height` points in the form `print`
// asks, each by `drawSheet(cr, text, sheet)`, into `bytes`; `title` names a
// PDF. Whatever the form, the drawing is the same, in points.
template <typename DrawSheet>
bool drawSheets(const CardPrint& print, double width, double height, std::size_t sheets, const std::string& title,
                const std::string& fontFamily, std::string& bytes, std::string& reason, CardFitReport& report,
                DrawSheet drawSheet) {
  if (print.format == CardFormat::Png && (print.dpi < minCardDpi || print.dpi > maxCardDpi)) {
    reason = "a PNG is drawn at " + std::to_string(minCardDpi) + " to " + std::to_string(maxCardDpi) + " dpi";
    return false;
  }
  if (print.format != CardFormat::Pdf && sheets > 1) {
    reason = "an SVG or PNG holds one sheet, and these take " + std::to_string(sheets) +
             ": write a PDF, or give the tapes a file each";
    return false;
  }
  if (!fontInstalled(fontFamily, reason)) return false;
  std::string out;
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(surfaceFor(print, width, height, out));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    reason = std::string("cairo failed: ") + cairo_status_to_string(cairo_surface_status(surface.get()));
    return false;
  }
  if (print.format == CardFormat::Pdf) {
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, controlsAsBlanks(validUtf8(title)).c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "taplan");
  }
  bool glyphsMissing = false;
  std::string missingText;
  {
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    if (print.format == CardFormat::Png) {
      // The same drawing in points, on paper white.
      cairo_scale(cr.get(), print.dpi / 72.0, print.dpi / 72.0);
      fillRect(cr.get(), 0, 0, width, height, 1);
    }
    TextSetter text(cr.get(), fontFamily);
    for (std::size_t sheet = 0; sheet < sheets; ++sheet) {
      cairo_set_source_rgb(cr.get(), 0, 0, 0);
      drawSheet(cr.get(), text, sheet);
      cairo_show_page(cr.get());
    }
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
      reason = std::string("cairo failed: ") + cairo_status_to_string(cairo_status(cr.get()));
      return false;
    }
    glyphsMissing = text.glyphsMissing();
    missingText = text.missingGlyphText();
    report.shortened = std::move(text.shortened());
    for (std::string& note : text.notes())
      if (std::find(report.notes.begin(), report.notes.end(), note) == report.notes.end())
        report.notes.push_back(std::move(note));
  }
  if (print.format == CardFormat::Png) {
    cairo_surface_flush(surface.get());
    if (cairo_surface_write_to_png_stream(surface.get(), appendBytes, &out) != CAIRO_STATUS_SUCCESS) {
      reason = "cairo could not write the PNG";
      return false;
    }
  }
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    reason = std::string("cairo failed: ") + cairo_status_to_string(cairo_surface_status(surface.get()));
    return false;
  }
  if (glyphsMissing) {
    reason = "no installed font can show every character of \"" + missingText + "\"";
    return false;
  }
  bytes = std::move(out);
  return true;
}

// --- Shell labels ---

// A side's label: across the top the title and, large, the side's letter;
// across the foot its tracks' count and time and the tape with the note; the
// middle band free for the shell's window.
void drawLabel(cairo_t* cr, TextSetter& text, const CardRect& label, const CardContent& tape, bool sideA) {
  const double margin = labelMarginMm * pointsPerMm;
  const CardRect area{label.x + margin, label.y + margin, label.width - 2 * margin, label.height - 2 * margin};
  const double window = labelWindowShare * label.height;
  const double band = (area.height - window) / 2;  // above and below the window
  const std::vector<CardTrack>& tracks = sideA ? tape.sideA : tape.sideB;
  // The side's letter as large as the top band allows.
  const std::string letter = sideA ? "A" : "B";
  const double letterSize = std::min(band / linePitch, 24.0);
  const double letterWidth = text.naturalWidth(letter) * letterSize / measureSize;
  text.line(letter, area.right() - letterWidth, area.y, letterWidth, letterSize, PANGO_ALIGN_RIGHT);
  const double titleWidth = area.width - letterWidth - columnGap * letterSize;
  // One line from 12 pt down to 8 pt, else two from 12 pt down, as the front.
  const TitleFit title = fitTitle(text.naturalWidth(tape.title), titleWidth, 8);
  text.paragraph(tape.title, area.x, area.y, titleWidth, title.size,
                 std::clamp(linesIn(band, title.size), 1, title.lines));
  // The foot: count and time, then the tape, its number in a set and the note.
  const double size = std::min(8.0, band / (2 * linePitch));
  const double foot = area.bottom() - 2 * linePitch * size;
  const std::string count =
      std::to_string(tracks.size()) +
      (tracks.size() == 1 ? cardWords(tape.english, texts::ja::cardTrackOne, texts::en::cardTrackOne)
                          : cardWords(tape.english, texts::ja::cardTracksMany, texts::en::cardTracksMany)) +
      "  " + clockText(sideTotal(tracks, tape.tape));
  text.line(count, area.x, foot, area.width, size);
  std::string tapeText = tapeLine(tape.tape, tape.targetSeconds);
  if (!tape.pageLabel.empty()) tapeText += (tapeText.empty() ? "" : "  ") + tape.pageLabel;
  std::string note = tape.note;
  std::replace_if(note.begin(), note.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  if (!note.empty()) tapeText += (tapeText.empty() ? "" : "  ") + note;
  text.line(tapeText, area.x, foot + linePitch * size, area.width, size);
  // A hairline round the label, light, for a plain sheet cut by hand.
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
  cairo_set_line_width(cr, 0.25);
  cairo_rectangle(cr, label.x, label.y, label.width, label.height);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

bool renderLabels(const std::vector<CardContent>& tapes, const CardPrint& print, std::string& bytes,
                  std::string& reason, const std::string& fontFamily) {
  if (tapes.empty()) {
    reason = "there is no tape to draw labels of";
    return false;
  }
  const LabelSheet& sheet = labelSheets[0];
  const std::size_t perSheet = static_cast<std::size_t>(sheet.rows);  // a tape a row
  const std::size_t sheets = (tapes.size() + perSheet - 1) / perSheet;
  CardFitReport report;
  return drawSheets(print, sheet.widthMm * pointsPerMm, sheet.heightMm * pointsPerMm, sheets, tapes.front().title,
                    fontFamily, bytes, reason, report, [&](cairo_t* cr, TextSetter& text, std::size_t page) {
                      for (std::size_t row = 0; row < perSheet && page * perSheet + row < tapes.size(); ++row) {
                        const CardContent& tape = tapes[page * perSheet + row];
                        const int first = static_cast<int>(row) * sheet.columns;
                        drawLabel(cr, text, labelRect(sheet, first), tape, true);
                        drawLabel(cr, text, labelRect(sheet, first + 1), tape, false);
                      }
                    });
}

namespace {

// The cover fills the front panel and, with a bleed, the bleed at its three
// outer edges; the list is set over it on a wash.
// The picture under the front's text, washed pale behind `text` so it reads.
void drawFrontCover(cairo_t* cr, const CardCover& cover, const CardPage& page, const CardRect& text, double bleedMm,
                    CardFitReport& report) {
  const double bleed = bleedMm * pointsPerMm;
  // The picture runs into the bleed only at the card's own edges: a long
  // card's front has a flap beside it on the left.
  const double left = page.front.x <= page.card.x + 0.01 ? bleed : 0;
  const double right = page.front.x + page.front.width >= page.card.x + page.card.width - 0.01 ? bleed : 0;
  const CardRect area{page.front.x - left, page.front.y - bleed, page.front.width + left + right,
                      page.front.height + 2 * bleed};
  double ppi = 0;
  std::string problem;
  if (!drawCover(cr, cover, area, ppi, problem)) {
    if (report.coverProblem.empty()) report.coverProblem = problem;
    return;
  }
  washForText(cr, text);
  report.coverPpi = report.coverPpi == 0 ? ppi : std::min(report.coverPpi, ppi);
}

}  // namespace

bool renderCards(const std::vector<CardContent>& cards, const CardPrint& print, std::string& bytes,
                 std::string& reason, CardFitReport* fit, const std::string& fontFamily) {
  if (cards.empty()) {
    reason = "there is no tape to draw a card of";
    return false;
  }
  const int up = print.up == 2 ? 2 : 1;
  if (up == 2 && print.sheet == CardSheet::Card) {
    reason = "two cards a sheet need an A4 or Letter sheet";
    return false;
  }
  // A lone tape two a sheet is two copies of its card.
  const std::vector<CardContent> placed = up == 2 && cards.size() == 1 ? std::vector{cards[0], cards[0]} : cards;
  const std::size_t perSheet = static_cast<std::size_t>(up);
  const std::size_t sheets = (placed.size() + perSheet - 1) / perSheet;
  if (print.bleedMm < 0 || print.bleedMm > maxBleedMm) {
    reason = "a card's bleed is 0 to 3.5 mm";
    return false;
  }
  const bool noteOrUnrecorded = std::any_of(cards.begin(), cards.end(), [](const CardContent& card) {
    return !card.note.empty() || !card.unrecorded.empty();
  });
  const CardLayoutKind layout = chosenLayout(print.layout, up, noteOrUnrecorded);
  if (up == 2 && !twoUpFits(print.sheet, layout, print.bleedMm)) {
    reason = std::string("two cards of the ") + cardLayout(layout).name +
             " layout do not fit an A4 or Letter sheet: one a sheet, or a narrower layout";
    return false;
  }
  const CardPage first = cardPage(print.sheet, 0, up, print.bleedMm, layout);
  CardFitReport report;
  const bool drawn = drawSheets(
      print, first.width, first.height, sheets, cards.front().title, fontFamily, bytes, reason, report,
      [&](cairo_t* cr, TextSetter& text, std::size_t sheet) {
        for (std::size_t slot = 0; slot < perSheet && sheet * perSheet + slot < placed.size(); ++slot) {
          const CardContent& content = placed[sheet * perSheet + slot];
          const CardPage page = cardPage(print.sheet, static_cast<int>(slot), up, print.bleedMm, layout);
          if (!content.cover.bytes.empty()) {
            // A long card's front holds only the title: the picture shows whole around it.
            CardRect behind = page.frontText;
            if (page.list.width > 0) {
              const double margin = page.frontText.x - page.front.x;
              const double bottom = drawCover(text, page.frontText, content, false) + margin / 2;
              behind = {page.front.x, page.front.y, page.front.width, bottom - page.front.y};
            }
            drawFrontCover(cr, content.cover, page, behind, print.bleedMm, report);
          }
          cairo_set_source_rgb(cr, 0, 0, 0);
          const double listSize = drawCard(cr, text, page, content);
          report.listSize = report.listSize == 0 ? listSize : std::min(report.listSize, listSize);
          // The card alone marks its edges inside them; with a bleed they
          // are no cut, and the marks stand outside it, as on a sheet.
          if (print.sheet == CardSheet::Card && print.bleedMm == 0) drawCardMarks(cr, page);
          else drawSheetMarks(cr, page, print.bleedMm);
        }
        if (print.sheet != CardSheet::Card) drawRuler(cr, text, rulerPlace(print.sheet, up, print.bleedMm, layout));
      });
  if (drawn && fit != nullptr) *fit = std::move(report);
  return drawn;
}
