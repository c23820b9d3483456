/*
 * Drives the egg phase through Load, Timer and KeyDown, which share one PetState. The command
 * index kept there links the two keys: one steps it, the other enters the command it stands at.
 */
#include "ui/main_form.h"

#include "pet/checked_int16.h"
#include "ui/cues.h"
#include "ui/hatch.h"

namespace punitama {

int EggFrameIndex(std::int16_t requestType, std::int16_t iconPhase) {
  // Request type 3 has frame 6 as its large frame and 7 as its small one.
  const std::int16_t large = CheckedMul(2, requestType);
  return iconPhase != 0 ? large : CheckedAdd(large, 1);
}

void MainForm::Load() {
  random_.Seed(seed_ ? *seed_ : ClockSeed());
  platform_.SetMainWidthTwips(0);
  platform_.SetMainHeightTwips(0);
  platform_.SetMainTopTwips(kOffScreenTwips);
  platform_.SetMainLeftTwips(kOffScreenTwips);
  StartPet(pet_);
}

void MainForm::KeyDown(std::int16_t keyCode) {
  switch (keyCode) {
    case KeyCode::Escape:
      platform_.EndProgram();
      return;
    case KeyCode::Numpad1:
    case KeyCode::Z:
    case KeyCode::Digit1:
      SelectCommand();
      return;
    case KeyCode::Numpad2:
    case KeyCode::X:
    case KeyCode::Digit2:
      // At index 0 no command is selected, so the key does nothing.
      if (pet_.CommandIndex > 0) EnterCommand();
      return;
    default:
      return;
  }
}

void MainForm::SelectCommand() {
  const std::int16_t command = StepCommand(pet_);
  PlayCue(platform_, kCueCommandSelected);
  platform_.SetMainCaption(CommandCaption(command));
}

void MainForm::EnterCommand() {
  PlayCue(platform_, kCueCommandEntered);
  platform_.SetMainCaption(CommandCaption(0));
  ScoreCommand(pet_);
}

void MainForm::Timer() {
  // The complement flips between 0 and -1, so the first tick shows the large frame.
  iconPhase_ = static_cast<std::int16_t>(~iconPhase_);
  // The frame is chosen before TickEgg runs, so a request type changed there shows from the next
  // tick.
  platform_.SetMainIcon(EggFrameIndex(pet_.RequestType, iconPhase_));
  switch (TickEgg(pet_, random_)) {
    case TickEvent::RequestRaised:
      PlayCue(platform_, kCueRequestRaised);
      break;
    case TickEvent::HatchDue:
      // The hatch box runs a modal loop inside this tick, and ticks keep
      // coming meanwhile; only the first HatchDue may start the hatch.
      if (!hatchStarted_) {
        hatchStarted_ = true;
        HatchEgg(pet_, platform_);
      }
      break;
    case TickEvent::NoEvent:
    case TickEvent::RequestLapsed:
      break;
  }
}

}  // namespace punitama
