#pragma once
// What must hold of the egg's counters between any two events of a game.

#include <gtest/gtest.h>

#include "pet/pet_state.h"

namespace punitama::testing {

inline void ExpectPetInvariants(const PetState& pet) {
  ASSERT_TRUE(pet.RequestType != 0 || pet.RequestTicks == 0);
  ASSERT_GE(pet.RequestType, 0);
  ASSERT_LE(pet.RequestType, 4);
  ASSERT_GE(pet.RequestTicks, 0);
  ASSERT_LE(pet.RequestTicks, kRequestLifetime);
  ASSERT_GE(pet.CommandIndex, 0);
  ASSERT_LE(pet.CommandIndex, kLastCommand);
  ASSERT_GE(pet.CareScore, -70);
  ASSERT_LE(pet.CareScore, 100);
  ASSERT_GE(pet.RequestCount, 0);
  ASSERT_LE(pet.RequestCount, kRequestsBeforeHatch);
}

}  // namespace punitama::testing
