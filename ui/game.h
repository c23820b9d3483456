#pragma once
// The whole run, the same on every desktop: the one PetState, the one random
// generator and mainForm, and start-up in one order.

#include <cstdint>
#include <functional>
#include <optional>

#include "pet/pet_state.h"
#include "ui/main_form.h"
#include "ui/platform.h"

namespace punitama {

struct GameOptions {
  int tickMs = kTimerIntervalMs;
  // Test builds only: the random seed instead of the clock's.
  std::optional<std::uint64_t> seed;
  // Test builds only: sees the run's counters before start-up, so that a
  // trace can report them and a soak can keep the egg from hatching.
  std::function<void(PetState&)> watchPet;
};

// Creates mainForm (title, emblem, not shown) → Load (clock seed, size,
// off-screen place, StartPet) → starts Timer1 → shows mainForm → runs the
// event loop. Returns the loop's exit status.
int RunGame(Platform& platform, const GameOptions& options = {});

}  // namespace punitama
