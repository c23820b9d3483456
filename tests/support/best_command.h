#pragma once
// The command (its CommandIndex, so also the presses of a select key from
// none) that scores best against each request type, 0 for no request.

#include <cstdint>

namespace punitama::testing {

inline constexpr std::int16_t kBestCommand[5] = {0, 2, 4, 2, 1};

}  // namespace punitama::testing
