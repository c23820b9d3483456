#pragma once
// The game's one random generator. The egg's tick only draws from it; the
// caller seeds it once from the clock, and tests hand the tick a scripted source.

#include <cstdint>

namespace punitama {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void Seed(std::uint64_t seed) = 0;
  // Single-precision values spread evenly over [0, 1), never 1.
  virtual float NextRandom() = 0;
};

// PCG32 (O'Neill): small, fast and statistically sound for a game's dice.
class RandomGenerator final : public RandomSource {
 public:
  explicit RandomGenerator(std::uint64_t seed = 0) { Seed(seed); }
  void Seed(std::uint64_t seed) override;
  std::uint32_t NextBits();
  float NextRandom() override;

 private:
  std::uint64_t state_ = 0;
};

// A seed from the wall clock and a steady clock, so two starts in the same
// second still differ.
std::uint64_t ClockSeed();

}  // namespace punitama
