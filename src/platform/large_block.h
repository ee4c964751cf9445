// large_block.h - room for a large table: memory the kernel may back with
// huge pages (2 MiB each), so a table of megabytes costs a few page faults
// rather than one each 4 KiB. Left uninitialised, as make_unique_for_overwrite
// leaves it. A small block is ordinary memory: a huge page would only be
// cleared for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct LargeBlockFree {
  void operator()(uint8_t* bytes) const;
};
using LargeBlock = std::unique_ptr<uint8_t[], LargeBlockFree>;

// At least `bytes` bytes; throws std::bad_alloc when there is not the memory.
LargeBlock largeBlock(std::size_t bytes);
