#pragma once
// The egg's counters and the rules that change them. Nothing here knows about
// windows, sounds or clocks: the window layer calls these from keys and ticks.

#include <cstdint>
#include <string_view>

#include "pet/random_source.h"

namespace punitama {

// The five counters of the run, in this order. One record exists for the whole
// run (the start-up code owns it); the taskbar window and the hatch share it.
struct PetState {
  std::int16_t RequestType = 0;   // 0 none, 1 to 4 the request being made
  std::int16_t CommandIndex = 0;  // 0 none, 1 to 5 a row of CareCommand
  std::int16_t RequestTicks = 0;  // ticks the running request has lasted
  std::int16_t CareScore = 0;     // care points gathered so far
  std::int16_t RequestCount = 0;  // requests raised so far, answered or not

  friend bool operator==(const PetState&, const PetState&) = default;
};

// The value stored in CommandIndex.
enum class CareCommand : std::int16_t {
  NoCommand = 0,
  Warm = 1,
  Water = 2,
  Walk = 3,
  Sing = 4,
  Stroke = 5,
};

inline constexpr std::int16_t kCommandCount = 6;  // rows 0 to 5
inline constexpr std::int16_t kLastCommand = 5;

// What one tick of the egg did.
enum class TickEvent : std::uint8_t {
  NoEvent,
  RequestLapsed,
  RequestRaised,
  HatchDue,
};

// The chance of a request per idle tick, compared in single precision.
inline constexpr float kRequestChance = 0.02F;
// A request runs while RequestTicks stays at or below this, and lapses above it.
inline constexpr std::int16_t kRequestLifetime = 20;
// Requests a game raises before the egg may hatch.
inline constexpr std::int16_t kRequestsBeforeHatch = 10;

// The title for 0, the command's caption for 1 to 5; the empty text for any
// index outside the table.
std::u16string_view CommandCaption(std::int16_t commandIndex);
// The command (1 to 5) whose caption this is; 0 for the title or any other text.
int CommandOfCaption(std::u16string_view caption);

void StartPet(PetState& pet);
// Selects the next row of the command table; returns the new CommandIndex.
std::int16_t StepCommand(PetState& pet);
void ScoreCommand(PetState& pet);
TickEvent TickEgg(PetState& pet, RandomSource& random);

}  // namespace punitama
