// jpeg_picture.h - a JPEG's pixels, decoded with libjpeg: the one file pair
// that sees it. Knows nothing of cairo nor of the card; a build without
// libjpeg reads none (jpeg_picture_absent.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // row by row, each 0xFFRRGGBB
};

// The largest picture read, in pixels, so a damaged or hostile size never
// asks for gigabytes; far past any print's need.
inline constexpr int64_t maxPicturePixels = int64_t{64} << 20;

// False, with `reason` a lower-case English phrase, when the bytes are no
// JPEG libjpeg can read (or this build reads none).
bool decodeJpeg(const std::string& bytes, DecodedPicture& picture, std::string& reason);
