// pdf_tools.h - reading PDFs back with Debian's poppler-utils (pdfinfo,
// pdffonts, pdftotext, pdftoppm), run as commands from the test.
#pragma once

#include <string>
#include <vector>

namespace test {

// Standard output of a shell command; `status` is its exit status, -1 when it
// could not be run.
struct CommandOutput {
  int status = -1;
  std::string text;
};
CommandOutput runCommand(const std::string& command);

// The text as one shell word.
std::string shellWord(const std::string& text);

// `pdftotext -layout` of the part of page 1 given in points from the top left.
std::string pdfText(const std::string& pdf, double x, double y, double width, double height);

// A grey rendering of page 1 (`pdftoppm -gray`), 0 black to 255 white.
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
  unsigned char at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
GreyImage renderGrey(const std::string& pdf, int dpi);

// A colour rendering of page 1 (`pdftoppm`): red, green, blue a pixel.
struct ColourImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
  const unsigned char* at(int x, int y) const { return &pixels[static_cast<std::size_t>(y * width + x) * 3]; }
};
ColourImage renderColour(const std::string& pdf, int dpi);

}  // namespace test
