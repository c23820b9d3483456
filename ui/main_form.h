#pragma once
// mainForm's own logic: its Load, KeyDown and Timer handlers and its two public
// operations, driving the care rules and the platform in a fixed order.

#include <cstdint>
#include <optional>

#include "pet/pet_state.h"
#include "pet/random_source.h"
#include "ui/platform.h"

namespace punitama {

// Virtual-key codes the taskbar window reacts to (the Windows numbering; the
// Qt layer translates its keys into these).
namespace KeyCode {
inline constexpr std::int16_t Escape = 27;
inline constexpr std::int16_t Digit1 = 49;
inline constexpr std::int16_t Digit2 = 50;
inline constexpr std::int16_t X = 88;
inline constexpr std::int16_t Z = 90;
inline constexpr std::int16_t Numpad1 = 97;
inline constexpr std::int16_t Numpad2 = 98;
}  // namespace KeyCode

inline constexpr int kTimerIntervalMs = 1000;
// Load moves the window this far above and left of the screen's corner.
inline constexpr int kOffScreenTwips = -5000;

// Frame of EggIcon to show for a request type, given the blink flag after it
// has flipped: the large frame while IconPhase is non-zero, the small one at 0.
int EggFrameIndex(std::int16_t requestType, std::int16_t iconPhase);

class MainForm {
 public:
  // Load seeds `random` from the clock, or with `seed` when one is given.
  MainForm(PetState& pet, RandomSource& random, Platform& platform, std::optional<std::uint64_t> seed = {})
      : pet_(pet), random_(random), platform_(platform), seed_(seed) {}

  // Events.
  void Load();
  void KeyDown(std::int16_t keyCode);
  void Timer();

  // Public operations.
  void EnterCommand();
  void SelectCommand();

  std::int16_t IconPhase() const { return iconPhase_; }
  // True from the tick that started the hatch on: later ticks that find the
  // egg due again start nothing.
  bool HatchStarted() const { return hatchStarted_; }

 private:
  PetState& pet_;
  RandomSource& random_;
  Platform& platform_;
  std::optional<std::uint64_t> seed_;
  std::int16_t iconPhase_ = 0;
  bool hatchStarted_ = false;
};

}  // namespace punitama
