/*
 * Decodes a JPEG held in memory into opaque 32-bit pixels. decodeJpeg sets up libjpeg's error
 * handling and owns all that the decoding fills; readJpeg reads the header, picks the output
 * colours, checks the size and converts line by line through convertRow. A libjpeg error on the
 * way jumps back into readJpeg, which returns false, so decodeJpeg cleans up in one place for both
 * outcomes.
 */
#include "card/jpeg_picture.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// libjpeg reports an error by calling error_exit, which must not return: it
// jumps back to decodeJpeg, whose locals hold nothing that needs unwinding.
struct ErrorJump {
  // Must stay the first member: libjpeg holds a pointer to it alone, and jumpBack casts that
  // pointer back to the whole ErrorJump.
  jpeg_error_mgr manager;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jumpBack(j_common_ptr info) {
  auto* error = reinterpret_cast<ErrorJump*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->back, 1);
}

void ignoreMessage(j_common_ptr) {}

// One scan line into 0xFFRRGGBB: grey, RGB, or Adobe's inverted CMYK.
void convertRow(const JSAMPLE* row, int width, int components, bool cmyk, uint32_t* out) {
  for (int x = 0; x < width; ++x) {
    const JSAMPLE* p = row + static_cast<std::ptrdiff_t>(x) * components;
    uint32_t r = p[0], g = p[0], b = p[0];
    if (cmyk) {
      // The samples are inverted, 255 meaning no ink, so colour and black multiply: 200 with a
      // black sample of 128 gives 200 * 128 / 255 = 100.
      r = p[0] * p[3] / 255u;
      g = p[1] * p[3] / 255u;
      b = p[2] * p[3] / 255u;
    } else if (components >= 3) {
      g = p[1];
      b = p[2];
    }
    out[x] = 0xFF000000u | r << 16 | g << 8 | b;
  }
}

// The decoding itself: every value it changes lies behind a pointer, so
// none is left unknown after the jump back.
bool readJpeg(jpeg_decompress_struct* info, ErrorJump* error, const std::string* bytes, DecodedPicture* read,
              std::vector<JSAMPLE>* row, std::string* reason) {
  if (setjmp(error->back) != 0) {
    *reason = std::string("not a JPEG this card reads (") + error->message + ")";
    return false;
  }
  jpeg_create_decompress(info);
  jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(bytes->data()), static_cast<unsigned long>(bytes->size()));
  jpeg_read_header(info, TRUE);
  const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
  info->out_color_space = cmyk ? JCS_CMYK : info->num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // Checked before the pixels are allocated; 8192 x 8192 is exactly the limit and still passes.
  // The 64-bit product cannot wrap as a 32-bit one could.
  if (static_cast<int64_t>(info->image_width) * info->image_height > maxPicturePixels) {
    *reason = "a picture of " + std::to_string(info->image_width) + " x " + std::to_string(info->image_height) +
              " pixels, more than the card reads";
    return false;
  }
  jpeg_start_decompress(info);
  read->width = static_cast<int>(info->output_width);
  read->height = static_cast<int>(info->output_height);
  const int components = info->output_components;
  const auto width = static_cast<std::size_t>(read->width);
  read->pixels.resize(width * static_cast<std::size_t>(read->height));
  row->resize(width * static_cast<std::size_t>(components));
  while (info->output_scanline < info->output_height) {
    JSAMPLE* line = row->data();
    const auto y = static_cast<std::size_t>(info->output_scanline);
    // Stopping short does not count as success: jpeg_finish_decompress raises an error when lines
    // are missing, which ends in the setjmp branch.
    if (jpeg_read_scanlines(info, &line, 1) != 1) break;
    convertRow(row->data(), read->width, components, cmyk, &read->pixels[y * width]);
  }
  jpeg_finish_decompress(info);
  return true;
}

}  // namespace

bool decodeJpeg(const std::string& bytes, DecodedPicture& picture, std::string& reason) {
  jpeg_decompress_struct info{};
  ErrorJump error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jumpBack;
  error.manager.output_message = ignoreMessage;
  std::vector<JSAMPLE> row;
  DecodedPicture read;
  const bool done = readJpeg(&info, &error, &bytes, &read, &row, &reason);
  // Needed after a failure too: neither the jump nor the early return for size frees libjpeg's
  // memory.
  jpeg_destroy_decompress(&info);
  if (done) picture = std::move(read);
  return done;
}
