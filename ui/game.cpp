/*
 * Runs one game from start-up to the event loop's exit status. The platform reports events to
 * GameEvents, which passes them to mainForm or back to the platform. These objects are locals of
 * RunGame, declared so that each outlives those that refer to it.
 */
#include "ui/game.h"

#include "pet/random_source.h"
#include "ui/hatch.h"

namespace punitama {

namespace {

// The desktop's events, handed to mainForm's handlers and the birth window's.
class GameEvents final : public FormEvents {
 public:
  GameEvents(MainForm& mainForm, Platform& platform) : mainForm_(mainForm), platform_(platform) {}

  void Timer() override { mainForm_.Timer(); }
  void KeyDown(std::int16_t keyCode) override { mainForm_.KeyDown(keyCode); }
  void TanjyouFormQueryUnload() override { punitama::TanjyouFormQueryUnload(platform_); }
  void SessionEnding() override { platform_.EndProgram(); }

 private:
  MainForm& mainForm_;
  Platform& platform_;
};

}  // namespace

int RunGame(Platform& platform, const GameOptions& options) {
  PetState pet;
  RandomGenerator random;
  MainForm mainForm(pet, random, platform, options.seed);
  GameEvents events(mainForm, platform);
  if (options.watchPet) options.watchPet(pet);

  // The window has to exist before Load, which sets its size and place.
  platform.CreateMainForm(events, CommandCaption(0));
  mainForm.Load();
  platform.StartTimer1(options.tickMs);
  platform.ShowMainForm();
  return platform.RunEventLoop();
}

}  // namespace punitama
