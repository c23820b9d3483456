#pragma once
// A whole game played from a seed on the pet logic alone, as a driver that
// answers some requests with the best command would play it: the test drivers
// choose their seeds with it. The random draws happen on idle ticks only, so
// how soon a request is answered moves the game along but changes no draw.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "pet/pet_state.h"
#include "pet/random_source.h"
#include "support/best_command.h"

namespace punitama::testing {

struct SimulatedGame {
  std::uint64_t seed = 0;
  long ticks = 0;  // the tick that hatched the egg, or the limit
  long firstRequestTick = 0;
  long idleTicksToFourKinds = 0;    // idle ticks until the fourth request
  std::vector<std::int16_t> types;  // the requests, in order
  std::int16_t score = 0;
};

// answered(n): whether request n (from 1) is answered, `delay` ticks after it
// rose; the others lapse.
inline SimulatedGame SimulateGame(std::uint64_t seed, const std::function<bool(std::size_t)>& answered,
                                  long delay = 0, long limit = 100000) {
  SimulatedGame game;
  game.seed = seed;
  RandomGenerator random(seed);
  PetState pet;
  StartPet(pet);
  long idle = 0;
  for (long tick = 1; tick < limit; ++tick) {
    if (pet.RequestType == 0) ++idle;
    const TickEvent event = TickEgg(pet, random);
    if (event == TickEvent::HatchDue) {
      game.ticks = tick;
      game.score = pet.CareScore;
      return game;
    }
    if (event != TickEvent::RequestRaised) continue;
    game.types.push_back(pet.RequestType);
    if (game.types.size() == 1) game.firstRequestTick = tick;
    if (game.types.size() == 4) game.idleTicksToFourKinds = idle;
    if (answered(game.types.size())) {
      tick += delay;
      pet.CommandIndex = kBestCommand[pet.RequestType];
      ScoreCommand(pet);
    }
  }
  game.ticks = limit;
  return game;
}

}  // namespace punitama::testing
