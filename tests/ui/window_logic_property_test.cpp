// Random interleavings of ticks, key-downs and ticks arriving while the hatch
// box is open, against the window logic on the dummy desktop. After every event
// the care rules' invariants and the window's own promises must hold.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "pet/pet_state.h"
#include "support/pet_invariants.h"
#include "tests/testbuild/dummy_platform.h"
#include "ui/main_form.h"

namespace punitama {
namespace {

struct Invariants {
  // Returns void because the ASSERT_ macros leave the function with a plain return.
  static void Check(const PetState& pet, const DummyPlatform& platform, const MainForm& form) {
    testing::ExpectPetInvariants(pet);
    ASSERT_LE(platform.messageBoxes, 1);
    ASSERT_TRUE(form.IconPhase() == 0 || form.IconPhase() == -1);
    // -1 is the icon before the first tick; 9 is request type 4 at phase 0, 2 * 4 + 1.
    ASSERT_GE(platform.icon, -1);
    ASSERT_LE(platform.icon, 9);
    // The caption always names the selected command (the title for none).
    ASSERT_EQ(platform.caption, CommandCaption(pet.CommandIndex));
  }
};

TEST(WindowLogicProperty, RandomInterleavingsKeepEveryPromise) {
  // Escape is left out: it ends the program, and every run here has to reach the hatch.
  constexpr std::int16_t kKeys[] = {KeyCode::Z,
                                    KeyCode::Digit1,
                                    KeyCode::Numpad1,
                                    KeyCode::X,
                                    KeyCode::Digit2,
                                    KeyCode::Numpad2,
                                    65,
                                    66,
                                    13,
                                    32,
                                    112};
  for (std::uint64_t seed = 1; seed <= 150; ++seed) {
    PetState pet;
    RandomGenerator eggDice;
    // A generator of its own, seeded differently from the form's, so that choosing events uses up
    // none of the game's draws.
    RandomGenerator chaos(seed ^ 0x9E3779B97F4A7C15ULL);
    DummyPlatform platform;
    // Load sets no caption, so the first check would fail without this.
    platform.caption = CommandCaption(0);  // as created
    MainForm form(pet, eggDice, platform, seed);
    form.Load();

    int ticksDuringBox = 0;
    platform.whileMessageBoxOpen = [&] {
      ASSERT_EQ(platform.openMessageBoxes, 1);
      // 0 to 7 further ticks, as a draw is below 1: 0.5 gives 4. None of them may open a second
      // box.
      const int extra = static_cast<int>(chaos.NextRandom() * 8.0F);
      for (int tick = 0; tick < extra; ++tick) {
        form.Timer();
        ++ticksDuringBox;
        Invariants::Check(pet, platform, form);
      }
    };

    int events = 0;
    std::int16_t requestsSeen = 0;
    while (platform.mainFormLoaded) {
      // Stops a run that never hatches, which would otherwise loop for ever.
      ASSERT_LT(++events, 200000) << "seed " << seed;
      const float roll = chaos.NextRandom();
      if (roll < 0.8F) {
        // Taken before the tick, which may itself end the request or raise a new one.
        const bool wasRunning = pet.RequestType > 0;
        const std::int16_t countBefore = pet.RequestCount;
        form.Timer();
        if (pet.RequestCount > countBefore) ++requestsSeen;
        if (!platform.mainFormLoaded) {
          ASSERT_FALSE(wasRunning) << "hatched while a request ran, seed " << seed;
        }
      } else {
        // Relies on draws below 1 to stay inside the table: 0.95 * 11 is 10.45, which picks the
        // last key, 10.
        const auto pick = static_cast<std::size_t>(chaos.NextRandom() * std::size(kKeys));
        form.KeyDown(kKeys[pick]);
      }
      // Also runs after the event that unloads the form, since the loop condition is tested only
      // afterwards.
      Invariants::Check(pet, platform, form);
    }
    // Whatever the seed and the keys pressed, the pet hatches after exactly ten requests.
    EXPECT_EQ(requestsSeen, 10) << "seed " << seed;
    EXPECT_EQ(platform.messageBoxes, 1);
    EXPECT_TRUE(platform.birthWindowShown);
    EXPECT_FALSE(platform.ended);
  }
}

}  // namespace
}  // namespace punitama
