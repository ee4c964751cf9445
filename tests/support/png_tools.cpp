/*
 * Decodes a PNG held in memory by letting cairo pull its bytes through a callback, then averages
 * each pixel's colours into one grey byte. If cairo reports an error, the image stays empty.
 */
#include "support/png_tools.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>

namespace test {

namespace {

struct Reader {
  const std::string& bytes;
  std::size_t at = 0;
};

// Hands cairo the next length bytes, or an error if fewer are left. at never passes the end, so
// the subtraction cannot wrap.
cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  Reader& reader = *static_cast<Reader*>(closure);
  if (reader.bytes.size() - reader.at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader.bytes.data() + reader.at, length);
  reader.at += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

GreyImage pngGrey(const std::string& png) {
  Reader reader{png};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readBytes, &reader);
  GreyImage image;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        uint32_t pixel = 0;
        // Rows are stride bytes apart, which can be more than width * 4. Cairo stores a pixel as a
        // 32-bit number in the machine's byte order, so it is copied whole before the shifts; pure
        // red gives 255 / 3 = 85.
        std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
        const unsigned r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        image.pixels[static_cast<std::size_t>(y * image.width + x)] = static_cast<unsigned char>((r + g + b) / 3);
      }
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace test
