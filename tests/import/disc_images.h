// disc_images.h - what a disc image is made of, made by the tests themselves:
// a BIN of silence so many CD frames long, and CD-Text packs as a drive
// returns them (the file a cue sheet's CDTEXTFILE names holds the same).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// A BIN of `frames` frames of silence (2352 bytes each), left sparse.
void writeSilence(const std::string& path, int64_t frames);

// CD-Text packs of one block: titles and performers by track, [0] for the
// disc, as bytes of `charset` (0x00 Latin-1, 0x01 ASCII, 0x80 MS-JIS, whose
// texts are double-byte), each pack with its CRC.
std::string cdTextPacks(const std::vector<std::string>& titles, const std::vector<std::string>& performers,
                        unsigned char charset);

}  // namespace test
