/*
 * Runs poppler's command-line tools through the shell and turns what they produce into text or
 * pixels for the tests. Text comes back over the pipe that runCommand reads, while the renderings
 * go through an image file written beside the PDF, which is then parsed here. A tool that fails,
 * or an image that is not as expected, ends in a std::runtime_error, so a caller never gets a
 * partial picture.
 */
#include "support/pdf_tools.h"

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace test {

CommandOutput runCommand(const std::string& command) {
  CommandOutput result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  // The pipe is read to its end before pclose, so the command can write more than the pipe holds
  // without stalling.
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.text.append(buffer, got);
  const int status = pclose(pipe);
  // A command ended by a signal has no exit status and gives -1; one that the shell cannot find
  // gives the shell's 127.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string shellWord(const std::string& text) {
  std::string word = "'";
  // A single quote cannot stand inside single quotes, so each one closes the word, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

std::string pdfText(const std::string& pdf, double x, double y, double width, double height) {
  // At -r 72 poppler's pixels are points; the crop is widened to whole points.
  const long left = std::lround(std::floor(x));
  const long top = std::lround(std::floor(y));
  // The size is taken between the rounded edges, not by rounding the width itself: x = 10.6 and
  // width = 20.2 give left 10, right edge 31 and w = 21, which still covers 30.8.
  const long w = std::lround(std::ceil(x + width)) - left;
  const long h = std::lround(std::ceil(y + height)) - top;
  std::ostringstream command;
  command << "pdftotext -layout -enc UTF-8 -r 72 -x " << left << " -y " << top << " -W " << w << " -H " << h << " "
          << shellWord(pdf) << " -";
  const CommandOutput out = runCommand(command.str());
  if (out.status != 0) throw std::runtime_error("pdftotext failed: " + command.str());
  return out.text;
}

GreyImage renderGrey(const std::string& pdf, int dpi) {
  const std::string stem = pdf + ".grey";
  const std::string command =
      "pdftoppm -gray -singlefile -r " + std::to_string(dpi) + " " + shellWord(pdf) + " " + shellWord(stem);
  if (runCommand(command).status != 0) throw std::runtime_error("pdftoppm failed: " + command);
  std::ifstream in(stem + ".pgm", std::ios::binary);
  std::string magic;
  int maxValue = 0;
  GreyImage image;
  in >> magic >> image.width >> image.height >> maxValue;
  in.get();  // the one blank after the header
  if (!in || magic != "P5" || maxValue != 255) throw std::runtime_error("pdftoppm wrote no 8-bit PGM");
  // The rest is read as raw bytes, because >> would skip pixels that happen to have the value of a
  // blank.
  image.pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    throw std::runtime_error("the PGM's pixels are cut short");
  return image;
}

ColourImage renderColour(const std::string& pdf, int dpi) {
  const std::string stem = pdf + ".colour";
  const std::string command =
      "pdftoppm -singlefile -r " + std::to_string(dpi) + " " + shellWord(pdf) + " " + shellWord(stem);
  if (runCommand(command).status != 0) throw std::runtime_error("pdftoppm failed: " + command);
  std::ifstream in(stem + ".ppm", std::ios::binary);
  std::string magic;
  int maxValue = 0;
  ColourImage image;
  in >> magic >> image.width >> image.height >> maxValue;
  in.get();  // the one blank after the header
  if (!in || magic != "P6" || maxValue != 255) throw std::runtime_error("pdftoppm wrote no 8-bit PPM");
  image.pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Three bytes a pixel, as at() expects when it multiplies the index by 3.
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3)
    throw std::runtime_error("the PPM's pixels are cut short");
  return image;
}

}  // namespace test
