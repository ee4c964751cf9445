/*
 * Measures how far the audio of a FLAC file reaches against the total its header gives. flacExtent
 * takes the stream's figures from readStreamInfo, then steps backwards through the last 1 MiB
 * until frameHeader accepts a position; that frame's first sample plus its block size is the
 * extent. The figures must be read first, as frameHeader checks candidates against them and needs
 * maxBlock to turn a frame number into a sample position.
 */
#include "import/flac_end.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kTailBytes = 1 << 20;  // far more than the largest frame

struct StreamInfo {
  uint32_t maxBlock = 0;
  uint32_t sampleRate = 0;
  uint32_t channels = 0;
  uint32_t bitsPerSample = 0;
  uint64_t totalSamples = 0;
};

std::vector<unsigned char> readAt(const InputFile& in, uint64_t offset, std::size_t count) {
  const std::string bytes = in.readAt(offset, count);
  return {bytes.begin(), bytes.end()};
}

uint32_t bigEndian(const unsigned char* p, int count) {
  uint32_t v = 0;
  for (int i = 0; i < count; ++i) v = (v << 8) | p[i];
  return v;
}

// The stream information block, behind an ID3v2 tag if one comes first.
std::optional<StreamInfo> readStreamInfo(const InputFile& in) {
  uint64_t at = 0;
  std::vector<unsigned char> head = readAt(in, 0, 10);
  if (head.size() == 10 && head[0] == 'I' && head[1] == 'D' && head[2] == '3') {
    // The tag's size is four bytes of 7 bits each and does not count the tag's own 10-byte header:
    // 00 00 02 01 is 257, so the stream starts at 267.
    at = 10 + ((uint64_t{head[6]} & 0x7F) << 21 | (uint64_t{head[7]} & 0x7F) << 14 |
               (uint64_t{head[8]} & 0x7F) << 7 | (uint64_t{head[9]} & 0x7F));
  }
  const std::vector<unsigned char> b = readAt(in, at, 4 + 4 + 34);
  if (b.size() < 42 || b[0] != 'f' || b[1] != 'L' || b[2] != 'a' || b[3] != 'C') return std::nullopt;
  // The top bit only marks the last metadata block, so it is masked off; type 0 is the stream
  // information.
  if ((b[4] & 0x7F) != 0 || bigEndian(&b[5], 3) < 34) return std::nullopt;
  const unsigned char* s = &b[8];
  StreamInfo info;
  info.maxBlock = bigEndian(s + 2, 2);
  // The rate is the upper 20 bits of three bytes: 0A C4 42 shifted by 4 is AC44, 44100 Hz.
  info.sampleRate = bigEndian(s + 10, 3) >> 4;
  info.channels = ((s[12] >> 1) & 0x07) + 1;
  // Five bits across two bytes, stored as one less than the depth: 0 and 1111 give 15 + 1 = 16.
  info.bitsPerSample = (((s[12] & 0x01u) << 4) | (s[13] >> 4)) + 1;
  info.totalSamples = (uint64_t{s[13]} & 0x0F) << 32 | bigEndian(s + 14, 4);
  return info;
}

// CRC-8 with polynomial 0x07, starting at 0, high bit first, as FLAC frame headers use it.
uint8_t crc8(const unsigned char* p, std::size_t n) {
  uint8_t crc = 0;
  for (std::size_t i = 0; i < n; ++i) {
    crc = static_cast<uint8_t>(crc ^ p[i]);
    for (int k = 0; k < 8; ++k) crc = static_cast<uint8_t>((crc & 0x80) != 0 ? (crc << 1) ^ 0x07 : crc << 1);
  }
  return crc;
}

struct FrameStart {
  uint64_t firstSample;
  uint32_t blockSize;
};

// A frame header at p (end is the end of the buffer), checked by its CRC and
// against the stream's own figures, so audio bytes that merely look like a
// header are passed over.
std::optional<FrameStart> frameHeader(const unsigned char* p, const unsigned char* end, const StreamInfo& info) {
  // Six bytes are the shortest header: four fixed, one of number, one of CRC. The lowest bit of
  // the second byte is left out of the match because it tells fixed from variable block size.
  if (end - p < 6 || p[0] != 0xFF || (p[1] & 0xFE) != 0xF8) return std::nullopt;
  const bool variable = (p[1] & 0x01) != 0;
  const unsigned blockCode = p[2] >> 4;
  const unsigned rateCode = p[2] & 0x0F;
  const unsigned channelCode = p[3] >> 4;
  const unsigned sizeCode = (p[3] >> 1) & 0x07;
  if (blockCode == 0 || rateCode == 15 || channelCode > 10 || sizeCode == 3 || (p[3] & 0x01) != 0) return std::nullopt;
  // Codes 8 to 10 are the stereo forms that store a side channel, so they count as two channels.
  const uint32_t channels = channelCode < 8 ? channelCode + 1 : 2;
  if (channels != info.channels) return std::nullopt;
  static constexpr uint32_t kSizes[] = {0, 8, 12, 0, 16, 20, 24, 32};
  if (sizeCode != 0 && kSizes[sizeCode] != info.bitsPerSample) return std::nullopt;

  // The frame or sample number, coded like UTF-8 (up to 36 bits).
  const unsigned char* q = p + 4;
  uint64_t number = *q;
  int extra = 0;
  if ((number & 0x80) != 0) {
    // Each leading one bit after the first stands for a byte to follow: C4 80 has one, keeps 4
    // from the first byte and gives 4 * 64 + 0 = 256.
    int mask = 0x40;
    while ((number & static_cast<uint64_t>(mask)) != 0 && extra < 6) {
      ++extra;
      mask >>= 1;
    }
    if (extra == 0) return std::nullopt;
    number &= static_cast<uint64_t>(mask - 1);
  }
  ++q;
  for (int i = 0; i < extra; ++i, ++q) {
    if (q >= end || (*q & 0xC0) != 0x80) return std::nullopt;
    number = (number << 6) | (*q & 0x3Fu);
  }
  uint32_t blockSize = 0;
  // Code 12 gives 256 << 4 = 4096. Codes 6 and 7 stay 0 here, as their size follows the number in
  // one or two bytes.
  if (blockCode == 1) blockSize = 192;
  else if (blockCode <= 5) blockSize = 576u << (blockCode - 2);
  else if (blockCode >= 8) blockSize = 256u << (blockCode - 8);
  const int blockBytes = blockCode == 6 ? 1 : blockCode == 7 ? 2 : 0;
  const int rateBytes = rateCode == 12 ? 1 : (rateCode == 13 || rateCode == 14) ? 2 : 0;
  // The extra byte is the CRC, so the reads below stay within the buffer.
  if (end - q < blockBytes + rateBytes + 1) return std::nullopt;
  if (blockBytes > 0) blockSize = bigEndian(q, blockBytes) + 1;
  q += blockBytes + rateBytes;
  if (crc8(p, static_cast<std::size_t>(q - p)) != *q) return std::nullopt;

  // With a fixed block size the number counts frames: frame 10 at 4096 samples starts at 40960.
  const uint64_t first = variable ? number : number * info.maxBlock;
  if (first >= info.totalSamples) return std::nullopt;
  return FrameStart{first, blockSize};
}

}  // namespace

std::optional<FlacExtent> flacExtent(const InputFile& in) {
  const std::optional<StreamInfo> info = readStreamInfo(in);
  if (!info || info->totalSamples == 0 || info->maxBlock == 0) return std::nullopt;
  const uint64_t size = in.size();
  const uint64_t from = size > kTailBytes ? size - kTailBytes : 0;
  const std::vector<unsigned char> tail = readAt(in, from, static_cast<std::size_t>(size - from));
  const unsigned char* begin = tail.data();
  const unsigned char* end = begin + tail.size();
  // Going backwards, the first header accepted is the last one in the file, so the search can stop
  // there.
  for (const unsigned char* p = end; p > begin;) {
    --p;
    if (const std::optional<FrameStart> frame = frameHeader(p, end, *info)) {
      FlacExtent extent;
      extent.promisedSamples = info->totalSamples;
      extent.presentSamples = std::min<uint64_t>(frame->firstSample + frame->blockSize, info->totalSamples);
      extent.sampleRate = info->sampleRate;
      return extent;
    }
  }
  return std::nullopt;
}
