/*
 * Decodes cover bytes into a cairo image surface and paints it, cropped, into a rectangle.
 * drawCover asks pictureSurface for the surface, which picks the decoder by the leading bytes, not
 * by the cover's name. A failure comes back as a null surface with `reason` set, and drawCover
 * returns before touching the context. Surfaces are owned by a unique_ptr, so each early return
 * frees them.
 */
#include "card/card_cover.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "card/jpeg_picture.h"

namespace {

// The wash's strength: the picture still shows, the list reads black on it.
constexpr double kWash = 0.75;

struct SurfaceFree {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;

// Refers to the caller's bytes without copying them; they must outlive the read. `at` is the next
// unread byte and stays at or below the size.
struct PngReader {
  const std::string& bytes;
  std::size_t at = 0;
};

// cairo calls this for each piece it wants and expects it in full, so a short remainder is an
// error and nothing is copied. As `at` never passes the size, the subtraction cannot wrap.
cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  if (reader->bytes.size() - reader->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->at, length);
  reader->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// A string shorter than the signature compares unequal, so empty or cut bytes are simply no PNG.
bool isPng(const std::string& bytes) { return bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0; }
bool isJpeg(const std::string& bytes) { return bytes.compare(0, 3, "\xFF\xD8\xFF") == 0; }

void freeMime(void* data) { delete static_cast<std::string*>(data); }

Surface jpegSurface(const std::string& bytes, std::string& reason) {
  DecodedPicture picture;
  if (!decodeJpeg(bytes, picture, reason)) return nullptr;
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    reason = std::string("cairo cannot hold it: ") + cairo_status_to_string(cairo_surface_status(surface.get()));
    return nullptr;
  }
  // cairo asks for a flush before its pixels are written directly and a mark_dirty after, or it
  // may draw from stale content.
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < picture.height; ++y) {
    // Copied row by row because cairo's stride may be longer than the row's pixels.
    std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride,
                &picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width)],
                static_cast<std::size_t>(picture.width) * sizeof(uint32_t));
  }
  cairo_surface_mark_dirty(surface.get());
  // A PDF keeps the JPEG as it is, not its pixels again.
  auto* kept = new std::string(bytes);
  // The surface owns the copy once this succeeds and frees it through freeMime.
  if (cairo_surface_set_mime_data(surface.get(), CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(kept->data()),
                                  kept->size(), freeMime, kept) != CAIRO_STATUS_SUCCESS) {
    // cairo did not take the copy, so it is freed here; the surface still draws from its pixels.
    delete kept;
  }
  return surface;
}

Surface pictureSurface(const std::string& bytes, std::string& reason) {
  if (isJpeg(bytes)) return jpegSurface(bytes, reason);
  if (!isPng(bytes)) {
    reason = "neither a JPEG nor a PNG";
    return nullptr;
  }
  // The size its header gives, before any pixel is held for it.
  const auto word = [&](std::size_t at) {
    // Four bytes, high byte first, as PNG stores numbers: 00 00 04 B0 gives 1200. Held in 64 bits,
    // so the product of two such values cannot overflow.
    uint64_t value = 0;
    for (std::size_t i = at; i < at + 4 && i < bytes.size(); ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
  };
  // Width stands at byte 16 and height at byte 20, hence the 24 bytes needed. Shorter data goes on
  // to cairo, which reports the error.
  if (bytes.size() >= 24 && word(16) * word(20) > static_cast<uint64_t>(maxPicturePixels)) {
    reason = "a picture of " + std::to_string(word(16)) + " x " + std::to_string(word(20)) +
             " pixels, more than the card reads";
    return nullptr;
  }
  PngReader reader{bytes};
  Surface surface(cairo_image_surface_create_from_png_stream(readPng, &reader));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    reason = std::string("not a PNG this card reads (") + cairo_status_to_string(cairo_surface_status(surface.get())) + ")";
    return nullptr;
  }
  return surface;
}

}  // namespace

bool drawCover(cairo_t* cr, const CardCover& cover, const CardRect& area, double& ppi, std::string& reason) {
  const Surface picture = pictureSurface(cover.bytes, reason);
  if (!picture) return false;
  const int width = cairo_image_surface_get_width(picture.get());
  const int height = cairo_image_surface_get_height(picture.get());
  if (width <= 0 || height <= 0 || area.width <= 0 || area.height <= 0) {
    reason = "a picture of no size";
    return false;
  }
  // The larger of the two scales fills the area; the other side is cropped
  // evenly at both ends.
  const double scale = std::max(area.width / width, area.height / height);  // points a pixel
  // A point is 1/72 inch, so a scale of 0.4 points a pixel gives 180 pixels an inch.
  ppi = 72.0 / scale;
  cairo_save(cr);
  cairo_rectangle(cr, area.x, area.y, area.width, area.height);
  // The clip is set before the translate and scale, while the rectangle is still in the caller's
  // points.
  cairo_clip(cr);
  cairo_translate(cr, area.x + (area.width - width * scale) / 2, area.y + (area.height - height * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, picture.get(), 0, 0);
  // The filter belongs to the current source pattern, so it can only be set after the source.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  return true;
}

void washForText(cairo_t* cr, const CardRect& area) {
  cairo_save(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, kWash);
  cairo_rectangle(cr, area.x, area.y, area.width, area.height);
  cairo_fill(cr);
  cairo_restore(cr);
}
