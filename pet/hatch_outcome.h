#pragma once
// The twenty creatures an egg can hatch into, and the rule that picks one from
// the final care score. Row i goes with outcome picture i.

#include <array>
#include <cstdint>
#include <string_view>

namespace punitama {

struct HatchOutcome {
  std::int16_t Index;
  std::int16_t MinScore;  // inclusive
  std::int16_t MaxScore;  // inclusive
  std::u16string_view CreatureName;
  std::u16string_view Comment;
  std::int16_t Points;  // 5 * Index + 5
};

inline constexpr std::int16_t kHatchOutcomeCount = 20;

const std::array<HatchOutcome, kHatchOutcomeCount>& HatchOutcomes();

// Defined for every 16-bit score.
const HatchOutcome& ChooseHatchOutcome(std::int16_t careScore);

// Rows 0 to 19; an index outside the table yields row 0.
const HatchOutcome& HatchOutcomeAt(std::int16_t index);

}  // namespace punitama
