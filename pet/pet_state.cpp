#include "pet/pet_state.h"

#include <array>
#include <cmath>

#include "pet/checked_int16.h"

namespace punitama {

namespace {

constexpr std::array<std::u16string_view, kCommandCount> kCaptions = {
    u"【ぷにたま】",    // NoCommand: the game's title
    u"：あたためる",    // Warm
    u"：みずをかける",  // Water
    u"：さんぽする",    // Walk
    u"：うたう",        // Sing
    u"：なでる",        // Stroke
};

// One cell of the scoring table. With no request running, Warm and Stroke do
// not add: they lift a negative score to a floor instead.
struct ScoreCell {
  bool liftsNegative = false;
  std::int16_t amount = 0;  // the change, or the floor when liftsNegative
};

constexpr ScoreCell Add(std::int16_t amount) { return {false, amount}; }
constexpr ScoreCell LiftNegativeTo(std::int16_t floor) { return {true, floor}; }

constexpr int kRequestColumns = 5;  // RequestType 0 to 4

// Rows are commands 1 to 5, columns RequestType 0 to 4.
constexpr std::array<std::array<ScoreCell, kRequestColumns>, kLastCommand> kScoring = {{
    {LiftNegativeTo(0), Add(-5), Add(5), Add(2), Add(10)},  // Warm
    {Add(0), Add(10), Add(3), Add(5), Add(-7)},             // Water
    {Add(0), Add(3), Add(5), Add(4), Add(2)},               // Walk
    {Add(0), Add(2), Add(10), Add(-1), Add(3)},             // Sing
    {LiftNegativeTo(5), Add(6), Add(3), Add(5), Add(-2)},   // Stroke
}};

}  // namespace

std::u16string_view CommandCaption(std::int16_t commandIndex) {
  if (commandIndex < 0 || commandIndex >= kCommandCount) return {};
  return kCaptions[static_cast<std::size_t>(commandIndex)];
}

int CommandOfCaption(std::u16string_view caption) {
  for (std::int16_t command = 1; command < kCommandCount; ++command) {
    if (caption == CommandCaption(command)) return command;
  }
  return 0;
}

void StartPet(PetState& pet) {
  // RequestType and RequestTicks are 0 from program start and stay untouched.
  pet.CommandIndex = 0;
  pet.CareScore = 0;
  pet.RequestCount = 0;
}

std::int16_t StepCommand(PetState& pet) {
  pet.CommandIndex = CheckedAdd(pet.CommandIndex, 1);
  if (pet.CommandIndex > kLastCommand) pet.CommandIndex = 0;
  return pet.CommandIndex;
}

void ScoreCommand(PetState& pet) {
  const bool hasCell = pet.CommandIndex >= 1 && pet.CommandIndex <= kLastCommand && pet.RequestType >= 0 &&
                       pet.RequestType < kRequestColumns;
  if (hasCell) {
    const ScoreCell cell =
        kScoring[static_cast<std::size_t>(pet.CommandIndex - 1)][static_cast<std::size_t>(pet.RequestType)];
    if (!cell.liftsNegative) {
      pet.CareScore = CheckedAdd(pet.CareScore, cell.amount);
    } else if (pet.CareScore < 0) {
      pet.CareScore = cell.amount;
    }
  }
  // Carrying out any command ends the running request.
  pet.RequestTicks = 0;
  pet.RequestType = 0;
  pet.CommandIndex = 0;
}

TickEvent TickEgg(PetState& pet, RandomSource& random) {
  if (pet.RequestType > 0) {
    pet.RequestTicks = CheckedAdd(pet.RequestTicks, 1);
    if (pet.RequestTicks > kRequestLifetime) {
      pet.RequestTicks = 0;
      pet.RequestType = 0;
      return TickEvent::RequestLapsed;
    }
    return TickEvent::NoEvent;
  }

  const float chance = random.NextRandom();
  if (!(chance < kRequestChance)) return TickEvent::NoEvent;
  if (pet.RequestCount >= kRequestsBeforeHatch) return TickEvent::HatchDue;

  pet.RequestCount = CheckedAdd(pet.RequestCount, 1);
  // In double: in single precision 4 * r + 1 rounds up to 5 for r just below 1.
  const double kind = std::floor(4.0 * static_cast<double>(random.NextRandom()) + 1.0);
  pet.RequestType = CheckedNarrow(static_cast<long long>(kind));
  return TickEvent::RequestRaised;
}

}  // namespace punitama
