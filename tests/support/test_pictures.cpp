/*
 * Builds a shell command that has python3 produce the pixels of a one-colour picture, and reports
 * whether it succeeded. A PNG is written by Python itself; any format other than "png" gives a
 * JPEG, made by piping a PPM into cjpeg.
 */
#include "support/test_pictures.h"

#include "support/test_support.h"

namespace test {

bool makePicture(const std::string& path, int width, int height, const std::string& format, Rgb colour) {
  const std::string size = std::to_string(width) + ", " + std::to_string(height);
  const std::string rgb =
      std::to_string(colour.red) + ", " + std::to_string(colour.green) + ", " + std::to_string(colour.blue);
  const std::string word = "'" + path + "'";  // a test's own folder: no quote in it
  if (format == "png") {
    // The quoted 'EOF' keeps the shell from expanding anything in the script. Size and colour are
    // pasted in as decimal numbers, while the path goes in as an argument.
    return shell("python3 - " + word + " <<'EOF'\n"
                 "import struct, sys, zlib\n"
                 "w, h = " + size + "\n"
                 "raw = b''.join(b'\\x00' + bytes([" + rgb + "]) * w for _ in range(h))\n"
                 "def chunk(kind, data):\n"
                 "    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))\n"
                 "png = b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))\n"
                 "png += chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')\n"
                 "open(sys.argv[1], 'wb').write(png)\n"
                 "EOF");
  }
  return shell("python3 -c \"import sys; w, h = " + size + "; sys.stdout.buffer.write(b'P6 %d %d 255\\n' % (w, h) + bytes([" +
               rgb + "]) * (w * h))\" | cjpeg -quality 90 > " + word);
}

}  // namespace test
