#include "app/qt/start.h"

#include <QApplication>
#include <cstdlib>

#include "pet/pet_state.h"
#include "pet/random_source.h"
#include "ui/main_form.h"

namespace punitama {

int RunGame(int argc, char** argv, QtPlatformOptions options) {
  // Wayland lets no program place its window or give it an icon of its own;
  // XWayland does, so xcb it is unless the user chose otherwise.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  // Between the hatch box and the birth window no window is open.
  QApplication::setQuitOnLastWindowClosed(false);

  PetState pet;
  RandomGenerator random;
  QtPlatform platform(std::move(options));
  MainForm mainForm(pet, random, platform);

  platform.CreateMainForm();
  mainForm.Load();
  platform.Attach(mainForm);
  platform.StartTimer();
  platform.ShowMainForm();
  return QApplication::exec();
}

}  // namespace punitama
