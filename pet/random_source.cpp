/*
 * Steps a 64-bit state by one multiply and add, and mixes each old state down to 32 bits, whose
 * upper 24 make the float.
 */
#include "pet/random_source.h"

#include <chrono>

namespace punitama {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
}  // namespace

void RandomGenerator::Seed(std::uint64_t seed) {
  state_ = 0;
  // From state 0 this step leaves exactly kIncrement, so equal seeds give equal sequences whatever
  // was drawn before.
  NextBits();
  state_ += seed;
  NextBits();
}

std::uint32_t RandomGenerator::NextBits() {
  const std::uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const auto xorShifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
  const auto rotation = static_cast<std::uint32_t>(old >> 59U);
  // With rotation 0 the left shift would be 32, undefined for 32 bits; the mask makes it 0.
  return (xorShifted >> rotation) | (xorShifted << ((32U - rotation) & 31U));
}

float RandomGenerator::NextRandom() {
  // 24 random bits fill a float's mantissa exactly: k / 2^24, largest 1 - 2^-24.
  return static_cast<float>(NextBits() >> 8U) * 0x1p-24F;
}

std::uint64_t ClockSeed() {
  const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
  const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
  return static_cast<std::uint64_t>(wall) ^ (static_cast<std::uint64_t>(steady) << 17U);
}

}  // namespace punitama
