// test_pictures.h - the pictures the cover's tests use, made in the test: one
// colour at a given size, as a JPEG (a PPM through Debian's cjpeg) or a PNG
// (written by python3 with zlib). Nothing is copied in.
#pragma once

#include <string>

namespace test {

struct Rgb {
  int red, green, blue;
};

// Writes the picture to `path` ("jpg" or "png" by `format`); false when a
// tool fails (scripts/install-deps installs them).
bool makePicture(const std::string& path, int width, int height, const std::string& format, Rgb colour);

}  // namespace test
