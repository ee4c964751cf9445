#include "platform/large_block.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;

}  // namespace

void LargeBlockFree::operator()(uint8_t* bytes) const { std::free(bytes); }

LargeBlock largeBlock(std::size_t bytes) {
  void* block = nullptr;
  if (bytes < hugePage / 2) {
    block = std::malloc(bytes > 0 ? bytes : 1);
  } else {
    // Whole huge pages, aligned to them; the kernel's advice is only that:
    // without huge pages the block is ordinary memory.
    const std::size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
    block = std::aligned_alloc(hugePage, rounded);
    if (block != nullptr) madvise(block, rounded, MADV_HUGEPAGE);
  }
  if (block == nullptr) throw std::bad_alloc();
  return LargeBlock(static_cast<uint8_t*>(block));
}
