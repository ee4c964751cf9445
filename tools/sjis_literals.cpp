// sjis_literals - turns the UTF-8 text catalogue into a header of code page 932
// byte strings, so the sources keep readable Japanese while the program prints
// exactly the bytes the data files and listings use.
//
// Input lines:  name "Japanese" "English"      (# starts a comment line)
// The Japanese texts are the program's own; the English ones (ASCII only) are
// printed instead with --lang=en.
// The ASCII parts of a text (C escapes such as \n included) are copied as they
// stand; each run of other characters is converted with iconv and written as
// octal escapes, so a trail byte such as 0x5C can never act as a backslash.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

bool convertToCp932(iconv_t cd, const std::string& utf8, std::string& out) {
  std::string in = utf8;
  out.assign(in.size() * 2 + 8, '\0');
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return false;
  out.resize(out.size() - outLeft);
  return true;
}

std::string escapeBytes(const std::string& bytes) {
  std::string out;
  char octal[8];
  for (char c : bytes) {
    std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
    out += octal;
  }
  return out;
}

// Reads the quoted text at line[at] (a '"') up to its closing quote, C escapes
// kept as they stand; `at` moves past the closing quote.
bool readQuoted(const std::string& line, size_t& at, std::string& text) {
  text.clear();
  for (size_t i = at + 1; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      text += line.substr(i, 2);
      ++i;
    } else if (line[i] == '"') {
      at = i + 1;
      return true;
    } else {
      text += line[i];
    }
  }
  return false;
}

// The printf directives of a text in order ("%s", "%d"; "%%" is none): the
// English must have the Japanese's, as both are printed with the same values.
std::string directives(const std::string& text) {
  std::string found;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 1 < text.size() && text[i + 1] == '%') {
      ++i;
      continue;
    }
    const size_t from = i++;
    while (i < text.size() && std::string_view("-+ #0123456789.*hlzjt").find(text[i]) != std::string_view::npos) ++i;
    found += text.substr(from, i + 1 - from) + " ";
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: sjis_literals CATALOGUE HEADER\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "sjis_literals: cannot read " << argv[1] << "\n";
    return 1;
  }
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::cerr << "sjis_literals: iconv has no CP932\n";
    return 1;
  }

  std::ostringstream japanese, english, chosen, choose;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    std::string text, alternate;
    size_t at = space == std::string::npos ? std::string::npos : line.find('"', space);
    const bool read = at != std::string::npos && readQuoted(line, at, text) &&
                      (at = line.find('"', at)) != std::string::npos && readQuoted(line, at, alternate);
    if (space == std::string::npos || !read) {
      std::cerr << argv[1] << ":" << lineNumber << ": expected: name \"Japanese\" \"English\"\n";
      return 1;
    }
    for (const char c : alternate) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        std::cerr << argv[1] << ":" << lineNumber << ": the English text must be ASCII\n";
        return 1;
      }
    }
    const std::string name = line.substr(0, space);
    if (directives(text) != directives(alternate)) {
      std::cerr << argv[1] << ":" << lineNumber << ": the English's printf directives differ from the Japanese's\n";
      return 1;
    }

    std::string literal;
    size_t i = 0;
    while (i < text.size()) {
      size_t j = i;
      const bool ascii = static_cast<unsigned char>(text[i]) < 0x80;
      while (j < text.size() && (static_cast<unsigned char>(text[j]) < 0x80) == ascii) ++j;
      const std::string run = text.substr(i, j - i);
      if (ascii) {
        literal += run;
      } else {
        std::string converted;
        if (!convertToCp932(cd, run, converted)) {
          std::cerr << argv[1] << ":" << lineNumber << ": not convertible to CP932: " << run << "\n";
          return 1;
        }
        literal += escapeBytes(converted);
      }
      i = j;
    }
    japanese << "// " << text << "\n"
             << "inline constexpr char " << name << "[] = \"" << literal << "\";\n";
    english << "inline constexpr char " << name << "[] = \"" << alternate << "\";\n";
    chosen << "inline const char* " << name << " = ja::" << name << ";\n";
    choose << "  " << name << " = english ? en::" << name << " : ja::" << name << ";\n";
  }

  std::ostringstream header;
  header << "// Generated from texts.txt by sjis_literals: code page 932 bytes. Do not edit.\n"
         << "#pragma once\n\nnamespace texts {\n\n"
         << "namespace ja {\n" << japanese.str() << "}  // namespace ja\n\n"
         << "namespace en {\n" << english.str() << "}  // namespace en\n\n"
         << "// The run's texts: Japanese until useLanguage(true) at start-up (--lang=en).\n"
         << chosen.str() << "\n"
         << "inline void useLanguage(bool english) {\n" << choose.str() << "}\n";
  header << "\n}  // namespace texts\n";
  iconv_close(cd);

  // Write only when the text changed, so a rebuild does not recompile everything.
  const std::string fresh = header.str();
  std::ifstream old(argv[2], std::ios::binary);
  std::ostringstream oldText;
  oldText << old.rdbuf();
  if (old && oldText.str() == fresh) return 0;
  std::ofstream out(argv[2], std::ios::binary);
  out << fresh;
  if (!out) {
    std::cerr << "sjis_literals: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
