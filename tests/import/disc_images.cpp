#include "import/disc_images.h"

#include <filesystem>
#include <fstream>

namespace test {

void writeSilence(const std::string& path, int64_t frames) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).close();
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(frames) * 2352);
}

namespace {

// CRC-16/CCITT over the pack's first 16 bytes, inverted.
uint16_t packCrc(const std::string& pack) {
  uint16_t crc = 0;
  for (std::size_t i = 0; i < 16; ++i) {
    crc = static_cast<uint16_t>(crc ^ (static_cast<unsigned char>(pack[i]) << 8));
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
  }
  return static_cast<uint16_t>(~crc);
}

// One kind's packs: the strings one after another, each ended by a NUL (two
// in double-byte text), 12 bytes a pack; a pack names the track whose string
// its first byte belongs to and how far into that string it starts.
std::vector<std::string> kindPacks(unsigned char kind, const std::vector<std::string>& texts, bool doubleByte) {
  std::string data;
  std::vector<std::size_t> starts;
  for (const std::string& text : texts) {
    starts.push_back(data.size());
    data += text + std::string(doubleByte ? 2 : 1, '\0');
  }
  std::vector<std::string> packs;
  for (std::size_t at = 0; at < data.size(); at += 12) {
    std::size_t track = 0;
    while (track + 1 < starts.size() && starts[track + 1] <= at) ++track;
    const std::size_t position = std::min<std::size_t>(at - starts[track], 15);
    std::string pack(18, '\0');
    pack[0] = static_cast<char>(kind);
    pack[1] = static_cast<char>(track);
    pack[3] = static_cast<char>((doubleByte ? 0x80 : 0) | position);
    pack.replace(4, 12, (data.substr(at, 12) + std::string(12, '\0')).substr(0, 12));
    packs.push_back(pack);
  }
  return packs;
}

}  // namespace

std::string cdTextPacks(const std::vector<std::string>& titles, const std::vector<std::string>& performers,
                        unsigned char charset) {
  const bool doubleByte = charset == 0x80;
  std::vector<std::string> packs = kindPacks(0x80, titles, doubleByte);
  const std::size_t titlePacks = packs.size();
  const std::vector<std::string> performer = kindPacks(0x81, performers, doubleByte);
  packs.insert(packs.end(), performer.begin(), performer.end());
  // The block size packs: character set, first and last track, packs of each
  // kind, the last sequence number, the language (0x09 English, 0x69 Japanese).
  unsigned char sizes[36] = {};
  sizes[0] = charset;
  sizes[1] = 1;
  sizes[2] = static_cast<unsigned char>(titles.size() - 1);
  sizes[4] = static_cast<unsigned char>(titlePacks);
  sizes[5] = static_cast<unsigned char>(performer.size());
  sizes[4 + 15] = 3;
  sizes[20] = static_cast<unsigned char>(packs.size() + 2);
  sizes[28] = doubleByte ? 0x69 : 0x09;
  for (std::size_t k = 0; k < 3; ++k) {
    std::string pack(18, '\0');
    pack[0] = static_cast<char>(0x8F);
    pack[1] = static_cast<char>(k);
    pack.replace(4, 12, std::string(reinterpret_cast<const char*>(sizes + 12 * k), 12));
    packs.push_back(pack);
  }
  std::string all;
  for (std::size_t seq = 0; seq < packs.size(); ++seq) {
    std::string& pack = packs[seq];
    pack[2] = static_cast<char>(seq);
    const uint16_t crc = packCrc(pack);
    pack[16] = static_cast<char>(crc >> 8);
    pack[17] = static_cast<char>(crc & 0xFF);
    all += pack;
  }
  return all;
}

}  // namespace test
