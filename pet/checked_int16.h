#pragma once
// Counter arithmetic of the egg: signed 16-bit, and an overflow stops the game
// with a run-time error instead of wrapping silently.

#include <cstdint>

namespace punitama {

[[noreturn]] void TrapOverflow();

inline std::int16_t CheckedAdd(std::int16_t a, std::int16_t b) {
  std::int16_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) TrapOverflow();
  return sum;
}

inline std::int16_t CheckedMul(std::int16_t a, std::int16_t b) {
  std::int16_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) TrapOverflow();
  return product;
}

// Narrows a wider whole number, trapping when it does not fit.
inline std::int16_t CheckedNarrow(long long value) {
  std::int16_t narrowed = 0;
  if (__builtin_add_overflow(value, 0LL, &narrowed)) TrapOverflow();
  return narrowed;
}

}  // namespace punitama
