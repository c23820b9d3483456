// Whole games played by a scripted player against the real generator: random
// selects, enters and ticks, with the care rules' invariants checked throughout.

#include <gtest/gtest.h>

#include <cstdint>

#include "pet/hatch_outcome.h"
#include "pet/pet_state.h"
#include "support/best_command.h"
#include "support/pet_invariants.h"

namespace punitama {
namespace {

TEST(WholeGame, ScriptedPlayersAlwaysSeeTenRequestsBeforeTheHatch) {
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    RandomGenerator eggDice(seed);
    // The player draws from a generator of its own, so key presses do not use up numbers meant for
    // the egg. Seed 1 gives the player 7922; a failing seed can be replayed.
    RandomGenerator playerDice(seed * 7919U + 3U);
    PetState pet;
    StartPet(pet);
    int raised = 0;
    int ticks = 0;
    bool hatched = false;
    while (!hatched) {
      // Turns a game that does not end into a failure that names its seed, instead of a hang.
      ASSERT_LT(++ticks, 100000) << "seed " << seed << " never hatched";
      // Between two ticks the player presses a few keys.
      const float mood = playerDice.NextRandom();
      // A mood below 0.6 means no key at all; 0.6 gives 3 presses (3.6 cut down) and 0.95 gives 5.
      const int presses = mood < 0.6F ? 0 : static_cast<int>(mood * 6.0F);
      for (int press = 0; press < presses; ++press) {
        if (playerDice.NextRandom() < 0.7F) {
          StepCommand(pet);
        } else if (pet.CommandIndex > 0) {
          // Enter is scored only with a command selected; otherwise this press does nothing.
          ScoreCommand(pet);
        }
        testing::ExpectPetInvariants(pet);
      }
      // Read before the tick, since TickEgg may change RequestType. The cases below need the state
      // the tick started from.
      const bool wasRunning = pet.RequestType > 0;
      const TickEvent event = TickEgg(pet, eggDice);
      switch (event) {
        case TickEvent::RequestRaised:
          ++raised;
          ASSERT_FALSE(wasRunning);
          // The test's own tally must agree with the pet's counter after each raised request.
          ASSERT_EQ(pet.RequestCount, raised);
          break;
        case TickEvent::HatchDue:
          ASSERT_FALSE(wasRunning) << "hatch while a request runs, seed " << seed;
          ASSERT_EQ(raised, 10) << "seed " << seed;
          hatched = true;
          break;
        case TickEvent::RequestLapsed:
          ASSERT_TRUE(wasRunning);
          break;
        case TickEvent::NoEvent:
          break;
      }
      testing::ExpectPetInvariants(pet);
    }
    const HatchOutcome& outcome = ChooseHatchOutcome(pet.CareScore);
    EXPECT_LE(outcome.Points, 100);
  }
}

TEST(WholeGame, TheBestCommandTableHoldsTheHighestCellOfEachRequest) {
  for (std::int16_t type = 1; type <= 4; ++type) {
    // Starts well below zero so that a negative gain can still count as the best so far.
    std::int16_t bestGain = -100;
    for (std::int16_t command = 1; command <= kLastCommand; ++command) {
      // A new pet for each command, so CareScore afterwards is the gain of that one cell and not a
      // running sum.
      PetState pet{.RequestType = type, .CommandIndex = command};
      ScoreCommand(pet);
      if (pet.CareScore > bestGain) bestGain = pet.CareScore;
    }
    PetState chosen{.RequestType = type,
                    .CommandIndex = testing::kBestCommand[static_cast<std::size_t>(type)]};
    ScoreCommand(chosen);
    // Compares gains rather than command numbers, so with a tie either command will do.
    EXPECT_EQ(chosen.CareScore, bestGain) << "request type " << type;
  }
}

TEST(WholeGame, BestCareReachesTheChickAndNeglectTheBlob) {
  // A player who always answers with the best command for the request type:
  // +10 for types 1, 2 and 4, +5 (Water) for type 3, which has no +10 cell.
  const std::int16_t bestGain[] = {0, 10, 10, 5, 10};
  int expected = 0;
  RandomGenerator dice(99);
  PetState best;
  PetState neglected;
  StartPet(best);
  StartPet(neglected);
  // The same seed as the other game but a separate generator, so both start from the same sequence
  // and neither takes the other's draws.
  RandomGenerator neglectDice(99);
  while (TickEgg(best, dice) != TickEvent::HatchDue) {
    if (best.RequestType > 0) {
      // Added up apart from CareScore: requests of types 1, 3 and 2 make 10 + 5 + 10 = 25.
      expected += bestGain[best.RequestType];
      best.CommandIndex = testing::kBestCommand[best.RequestType];
      ScoreCommand(best);
    }
  }
  // The condition does the ticking, so the body stays empty and no request gets an answer.
  while (TickEgg(neglected, neglectDice) != TickEvent::HatchDue) {
  }
  EXPECT_EQ(best.CareScore, expected);
  EXPECT_GE(best.CareScore, 76) << "seed 99 should hatch the chick";
  EXPECT_EQ(ChooseHatchOutcome(best.CareScore).Index, 19);
  // Unanswered requests cost nothing: the score stays at 0, which is still in the first band.
  EXPECT_EQ(neglected.CareScore, 0);
  EXPECT_EQ(ChooseHatchOutcome(neglected.CareScore).Index, 0);
}

}  // namespace
}  // namespace punitama
