#pragma once
// A random source that hands out chosen values and counts the draws, so tests
// can drive the tick at exact float edges.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

#include "pet/random_source.h"

namespace punitama::testing {

class ScriptedRandom final : public RandomSource {
 public:
  ScriptedRandom() = default;
  ScriptedRandom(std::initializer_list<float> values) : values_(values) {}
  void Seed(std::uint64_t seed) override { seeds.push_back(seed); }
  void Push(float value) { values_.push_back(value); }
  float NextRandom() override {
    ++draws;
    if (values_.empty()) return 0.5F;  // a value that never raises a request
    const float value = values_.front();
    values_.pop_front();
    return value;
  }
  std::size_t Left() const { return values_.size(); }
  std::size_t draws = 0;
  std::vector<std::uint64_t> seeds;

 private:
  std::deque<float> values_;
};

}  // namespace punitama::testing
