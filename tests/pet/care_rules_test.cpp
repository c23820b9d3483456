/*
 * Pins the egg game's rules to exact numbers: captions, command cycling, scoring, the per-tick
 * request draw, the random generator and the checked 16-bit arithmetic. The rule tests build a
 * PetState, pass it through StartPet, StepCommand, ScoreCommand or TickEgg, and compare its fields
 * afterwards. Tick tests take their chances from a ScriptedRandom whose values are used in order,
 * so its draw count also shows whether a tick drew too often or too seldom. Scoring and request
 * chance run as parameterised tables, one test per row.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "pet/checked_int16.h"
#include "pet/pet_state.h"
#include "support/scripted_random.h"

namespace punitama {
namespace {

using testing::ScriptedRandom;

constexpr float kAlmostOne = 0x1.fffffep-1F;  // the largest float below 1

// Widens unit by unit, so a surrogate pair would come out as two elements and never equal its U""
// literal.
std::u32string CodePoints(std::u16string_view text) {
  std::u32string out;
  for (char16_t unit : text) out.push_back(unit);  // all captions lie in the BMP
  return out;
}

// The request fields start at 0 here because StartPet does not touch them; only then can the whole
// state equal a fresh PetState.
TEST(CareRules, StartPetClearsTheCountersAndShowsTheTitle) {
  PetState pet{.RequestType = 0, .CommandIndex = 3, .RequestTicks = 0, .CareScore = 42, .RequestCount = 7};
  StartPet(pet);
  EXPECT_EQ(pet, PetState{});
  EXPECT_EQ(CodePoints(CommandCaption(0)), U"\u3010\u3077\u306B\u305F\u307E\u3011");
}

// StartPet is no full reset: a request already running keeps its type and its elapsed ticks.
TEST(CareRules, StartPetLeavesTheRequestFieldsAlone) {
  PetState pet{.RequestType = 2, .CommandIndex = 1, .RequestTicks = 4, .CareScore = 1, .RequestCount = 1};
  StartPet(pet);
  EXPECT_EQ(pet.RequestType, 2);
  EXPECT_EQ(pet.RequestTicks, 4);
}

TEST(CareRules, CaptionsAreExactCodePoints) {
  // Indexed by command number with the title at 0, so it needs an entry for every index below
  // kCommandCount.
  const std::u32string expected[] = {
      U"\u3010\u3077\u306B\u305F\u307E\u3011",
      U"\uFF1A\u3042\u305F\u305F\u3081\u308B",
      U"\uFF1A\u307F\u305A\u3092\u304B\u3051\u308B",
      U"\uFF1A\u3055\u3093\u307D\u3059\u308B",
      U"\uFF1A\u3046\u305F\u3046",
      U"\uFF1A\u306A\u3067\u308B",
  };
  for (std::int16_t i = 0; i < kCommandCount; ++i) {
    EXPECT_EQ(CodePoints(CommandCaption(i)), expected[i]) << "command " << i;
  }
  // Indexes on either side of the table give an empty caption instead of reading past it.
  EXPECT_TRUE(CommandCaption(-1).empty());
  EXPECT_TRUE(CommandCaption(6).empty());
  EXPECT_EQ(static_cast<int>(CareCommand::Stroke), 5);
}

TEST(CareRules, StepCommandCyclesThroughAllCommandsBackToNone) {
  PetState pet{.RequestType = 3, .CommandIndex = 0, .RequestTicks = 7, .CareScore = 0, .RequestCount = 1};
  // Seven steps from 0 cover the wrap from 5 to 0 and show that the cycle then goes on to 1.
  const std::int16_t expected[] = {1, 2, 3, 4, 5, 0, 1};
  for (std::int16_t want : expected) {
    const std::int16_t returned = StepCommand(pet);
    EXPECT_EQ(returned, want);
    EXPECT_EQ(pet.CommandIndex, want);
  }
  EXPECT_EQ(pet.RequestType, 3);
  EXPECT_EQ(pet.RequestTicks, 7);
}

// One cell of the scoring table: command picks the row, request the column, and the score goes
// from before to after.
struct ScoreCase {
  std::int16_t command;
  std::int16_t request;
  std::int16_t before;
  std::int16_t after;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing row, which
// it would otherwise show as raw bytes.
void PrintTo(const ScoreCase& c, std::ostream* os) {
  *os << "command " << c.command << " request " << c.request << " from " << c.before;
}

class ScoringTable : public ::testing::TestWithParam<ScoreCase> {};

// Whatever the cell scores, the command and the request are both used up, while RequestCount
// stays, since scoring raises no request.
TEST_P(ScoringTable, AppliesTheCellAndEndsTheRequest) {
  const ScoreCase c = GetParam();
  // A running request gets 9 elapsed ticks so that the check for 0 below proves they were cleared.
  PetState pet{.RequestType = c.request,
               .CommandIndex = c.command,
               .RequestTicks = static_cast<std::int16_t>(c.request > 0 ? 9 : 0),
               .CareScore = c.before,
               .RequestCount = 4};
  ScoreCommand(pet);
  EXPECT_EQ(pet.CareScore, c.after);
  EXPECT_EQ(pet.RequestType, 0);
  EXPECT_EQ(pet.RequestTicks, 0);
  EXPECT_EQ(pet.CommandIndex, 0);
  EXPECT_EQ(pet.RequestCount, 4);
}

// Every cell with a request running, from a score of 20.
INSTANTIATE_TEST_SUITE_P(
    RequestColumns, ScoringTable,
    ::testing::Values(ScoreCase{1, 1, 20, 15}, ScoreCase{1, 2, 20, 25}, ScoreCase{1, 3, 20, 22},
                      ScoreCase{1, 4, 20, 30}, ScoreCase{2, 1, 20, 30}, ScoreCase{2, 2, 20, 23},
                      ScoreCase{2, 3, 20, 25}, ScoreCase{2, 4, 20, 13}, ScoreCase{3, 1, 20, 23},
                      ScoreCase{3, 2, 20, 25}, ScoreCase{3, 3, 20, 24}, ScoreCase{3, 4, 20, 22},
                      ScoreCase{4, 1, 20, 22}, ScoreCase{4, 2, 20, 30}, ScoreCase{4, 3, 20, 19},
                      ScoreCase{4, 4, 20, 23}, ScoreCase{5, 1, 20, 26}, ScoreCase{5, 2, 20, 23},
                      ScoreCase{5, 3, 20, 25}, ScoreCase{5, 4, 20, 18}));

// Column 0: Warm lifts a negative score to 0, Stroke to 5, the rest do nothing.
INSTANTIATE_TEST_SUITE_P(NoRequestColumn, ScoringTable,
                         ::testing::Values(ScoreCase{1, 0, -3, 0}, ScoreCase{1, 0, -1, 0},
                                           ScoreCase{1, 0, 0, 0}, ScoreCase{1, 0, 7, 7},
                                           ScoreCase{5, 0, -3, 5}, ScoreCase{5, 0, -70, 5},
                                           ScoreCase{5, 0, 0, 0}, ScoreCase{5, 0, 2, 2},
                                           ScoreCase{2, 0, -3, -3}, ScoreCase{3, 0, -3, -3},
                                           ScoreCase{4, 0, -3, -3}, ScoreCase{2, 0, 9, 9}));

// No cell: no command selected, or values outside the table, score nothing but
// still end the request.
INSTANTIATE_TEST_SUITE_P(OutsideTheTable, ScoringTable,
                         ::testing::Values(ScoreCase{0, 3, 12, 12}, ScoreCase{0, 0, -4, -4},
                                           ScoreCase{6, 1, 12, 12}, ScoreCase{-1, 1, 12, 12},
                                           ScoreCase{2, 5, 12, 12}, ScoreCase{2, -1, 12, 12}));

// Compares bits, so even a change to the neighbouring float fails; the edge cases of TickChance
// sit one float away from this value.
TEST(TickRule, ThresholdIsTheFloatNearestTwoHundredths) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(kRequestChance), 0x3CA3D70AU);
}

// The name also becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
struct ChanceCase {
  const char* name;
  float r1;
  TickEvent expected;
};

void PrintTo(const ChanceCase& c, std::ostream* os) { *os << c.name; }

class TickChance : public ::testing::TestWithParam<ChanceCase> {};

TEST_P(TickChance, DecidesOnTheFirstDrawAlone) {
  const ChanceCase c = GetParam();
  PetState pet;
  // The second value is used only when a request is raised, where 0.0 picks type 1.
  ScriptedRandom random{c.r1, 0.0F};
  EXPECT_EQ(TickEgg(pet, random), c.expected);
  const bool raised = c.expected == TickEvent::RequestRaised;
  EXPECT_EQ(random.draws, raised ? 2U : 1U);
  EXPECT_EQ(pet.RequestCount, raised ? 1 : 0);
  EXPECT_EQ(pet.RequestType, raised ? 1 : 0);
  EXPECT_EQ(pet.RequestTicks, 0);
}

// The comparison is strict: a draw equal to kRequestChance does nothing, the next float below it
// raises a request.
INSTANTIATE_TEST_SUITE_P(
    FloatEdges, TickChance,
    ::testing::Values(ChanceCase{"half", 0.5F, TickEvent::NoEvent},
                      ChanceCase{"exactly", kRequestChance, TickEvent::NoEvent},
                      ChanceCase{"justBelow", std::nextafter(kRequestChance, 0.0F), TickEvent::RequestRaised},
                      ChanceCase{"justAbove", std::nextafter(kRequestChance, 1.0F), TickEvent::NoEvent},
                      ChanceCase{"zero", 0.0F, TickEvent::RequestRaised},
                      ChanceCase{"almostOne", kAlmostOne, TickEvent::NoEvent}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(TickRule, SecondDrawPicksTheRequestType) {
  const struct {
    float r2;
    std::int16_t type;
  } cases[] = {{0.0F, 1},      {std::nextafter(0.25F, 0.0F), 1}, {0.25F, 2},
               {0.5F, 3},      {std::nextafter(0.75F, 0.0F), 3}, {0.75F, 4},
               {kAlmostOne, 4}};
  for (const auto& c : cases) {
    PetState pet;
    ScriptedRandom random{0.0F, c.r2};
    ASSERT_EQ(TickEgg(pet, random), TickEvent::RequestRaised);
    EXPECT_EQ(pet.RequestType, c.type) << "r2 = " << c.r2;
  }
}

TEST(TickRule, RequestRunsTwentyTicksLapsesOnTheTwentyFirstAndDrawsAgainAfter) {
  PetState pet;
  // 0.01 is below the chance and raises the request; 0.6 falls in the third quarter, hence type 3
  // below.
  ScriptedRandom random{0.01F, 0.6F};
  ASSERT_EQ(TickEgg(pet, random), TickEvent::RequestRaised);  // tick n
  ASSERT_EQ(random.draws, 2U);
  for (int tick = 1; tick <= 20; ++tick) {
    EXPECT_EQ(TickEgg(pet, random), TickEvent::NoEvent) << "tick n+" << tick;
    EXPECT_EQ(pet.RequestTicks, tick);
    EXPECT_EQ(pet.RequestType, 3);
  }
  EXPECT_EQ(random.draws, 2U) << "a running request draws nothing";
  EXPECT_EQ(TickEgg(pet, random), TickEvent::RequestLapsed);  // n+21
  EXPECT_EQ(pet.RequestType, 0);
  EXPECT_EQ(pet.RequestTicks, 0);
  EXPECT_EQ(random.draws, 2U);
  // Both scripted values are spent, so the next raise needs two more.
  random.Push(0.01F);
  random.Push(0.1F);
  EXPECT_EQ(TickEgg(pet, random), TickEvent::RequestRaised);  // n+22
  EXPECT_EQ(random.draws, 4U);
  EXPECT_EQ(pet.RequestType, 1);
  EXPECT_EQ(pet.RequestTicks, 0) << "a new request starts with the full time";
  EXPECT_EQ(pet.RequestCount, 2);
}

// Starting at nine, the next raise makes ten; from then on a low draw reports HatchDue instead of
// raising an eleventh request.
TEST(TickRule, TenthRequestThenHatchDueWithoutChangingAnything) {
  PetState pet{.RequestType = 0, .CommandIndex = 2, .RequestTicks = 0, .CareScore = 33, .RequestCount = 9};
  ScriptedRandom random{0.0F, 0.3F};
  EXPECT_EQ(TickEgg(pet, random), TickEvent::RequestRaised);
  EXPECT_EQ(pet.RequestCount, 10);

  // While the tenth request runs, nothing can hatch.
  for (int tick = 0; tick < 20; ++tick) EXPECT_EQ(TickEgg(pet, random), TickEvent::NoEvent);
  EXPECT_EQ(TickEgg(pet, random), TickEvent::RequestLapsed);

  const PetState before = pet;
  const std::size_t drawsBefore = random.draws;
  // Ten requests alone do not hatch the egg; the tick must also draw below the chance.
  random.Push(0.5F);
  EXPECT_EQ(TickEgg(pet, random), TickEvent::NoEvent);
  random.Push(0.0F);
  EXPECT_EQ(TickEgg(pet, random), TickEvent::HatchDue);
  EXPECT_EQ(random.draws, drawsBefore + 2) << "one draw per tick, no second draw on HatchDue";
  EXPECT_EQ(pet, before);
  // HatchDue comes again on every low draw, so a caller that wants one hatch must keep track
  // itself.
  random.Push(0.0F);
  EXPECT_EQ(TickEgg(pet, random), TickEvent::HatchDue) << "the rules keep no memory of a hatch";
}

TEST(TickRule, ScoreCommandEndsARunningRequestMidway) {
  PetState pet;
  // 0.9 picks type 4. Water against type 4 costs 7, as in the table's 20 to 13, and from 0 the
  // score goes negative without being clamped.
  ScriptedRandom random{0.0F, 0.9F};
  ASSERT_EQ(TickEgg(pet, random), TickEvent::RequestRaised);
  for (int tick = 0; tick < 5; ++tick) TickEgg(pet, random);
  pet.CommandIndex = static_cast<std::int16_t>(CareCommand::Water);
  ScoreCommand(pet);
  EXPECT_EQ(pet.CareScore, -7);
  EXPECT_EQ(pet.RequestType, 0);
  EXPECT_EQ(pet.RequestTicks, 0);
  random.Push(0.5F);
  EXPECT_EQ(TickEgg(pet, random), TickEvent::NoEvent);
  EXPECT_EQ(random.draws, 3U) << "the idle egg draws again on the very next tick";
}

TEST(RandomGenerator, StaysInsideTheUnitIntervalAndIsSpreadEvenly) {
  // The fixed seed makes the counts below repeatable from run to run.
  RandomGenerator generator(12345);
  constexpr int kDraws = 200000;
  int buckets[10] = {};
  int belowChance = 0;
  for (int i = 0; i < kDraws; ++i) {
    const float value = generator.NextRandom();
    // These must stop the test, not just record a failure, because the value picks a bucket below;
    // anything in range lands in 0 to 9.
    ASSERT_GE(value, 0.0F);
    ASSERT_LT(value, 1.0F);
    ++buckets[static_cast<int>(value * 10.0F)];
    if (value < kRequestChance) ++belowChance;
  }
  // Each bucket may stray 2000 from 20000, and the low draws 400 from 4000, a tenth either way.
  for (int count : buckets) EXPECT_NEAR(count, kDraws / 10, kDraws / 100);
  EXPECT_NEAR(belowChance, kDraws / 50, kDraws / 500);
}

TEST(RandomGenerator, SameSeedSameSequenceOtherSeedOtherSequence) {
  RandomGenerator a(7);
  RandomGenerator b(7);
  RandomGenerator c(8);
  int same = 0;
  for (int i = 0; i < 100; ++i) {
    const float va = a.NextRandom();
    EXPECT_EQ(va, b.NextRandom());
    // Draws from c on every pass to keep the sequences in step; a few chance matches are
    // tolerated.
    if (va == c.NextRandom()) ++same;
  }
  EXPECT_LT(same, 5);
}

// The results land exactly on both ends of the 16-bit range, which must still be accepted.
TEST(CheckedArithmetic, AddsInsideTheRange) {
  EXPECT_EQ(CheckedAdd(32766, 1), 32767);
  EXPECT_EQ(CheckedAdd(-32767, -1), -32768);
  EXPECT_EQ(CheckedMul(2, 19), 38);
  EXPECT_EQ(CheckedNarrow(-32768), -32768);
}

TEST(CheckedArithmeticDeathTest, OverflowEndsTheProgramWithARunTimeError) {
  // Runs each death check in a freshly started copy of the test program rather than in a bare
  // fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(CheckedAdd(32767, 1), "overflow");
  EXPECT_DEATH(CheckedAdd(-32768, -1), "overflow");
  // 200 times 200 is 40000, above 32767 although both factors fit.
  EXPECT_DEATH(CheckedMul(200, 200), "overflow");
  EXPECT_DEATH(CheckedNarrow(40000), "overflow");
  // Ticking cannot reach this count, as a request lapses after twenty. That it still overflows
  // shows the tick is added before the lapse is decided.
  PetState pet{.RequestType = 1, .CommandIndex = 0, .RequestTicks = 32767, .CareScore = 0, .RequestCount = 0};
  ScriptedRandom random;
  EXPECT_DEATH(TickEgg(pet, random), "overflow");
}

}  // namespace
}  // namespace punitama
