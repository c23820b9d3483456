#pragma once
// A leak planted in a soak on purpose, to see the soak's judge of memory
// growth fail: each call takes `bytes` and keeps them reachable, so that
// nothing frees them and a leak checker does not report them.

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace punitama::testing {

inline void PlantLeak(std::size_t bytes) {
  struct Block {
    Block* next;
  };
  static Block* kept = nullptr;
  if (bytes < sizeof(Block)) return;
  auto* block = static_cast<Block*>(std::malloc(bytes));
  if (block == nullptr) return;
  std::memset(block, 1, bytes);
  block->next = kept;
  kept = block;
}

}  // namespace punitama::testing
