/*
 * Computes an MD5 in pieces with nettle, whose context is hidden in State: add takes bytes in as
 * many calls as needed, hex ends the sum.
 */
#include "render/file_digest.h"

#include <nettle/md5.h>

struct Md5::State {
  md5_ctx context;
};

Md5::Md5() : state_(std::make_unique<State>()) { md5_init(&state_->context); }
Md5::~Md5() = default;

void Md5::add(std::string_view bytes) {
  md5_update(&state_->context, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
}

std::string Md5::hex() {
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&state_->context, MD5_DIGEST_SIZE, digest);  // and starts again
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (const uint8_t byte : digest) {
    // High half first: byte 0x3a becomes "3a".
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}
