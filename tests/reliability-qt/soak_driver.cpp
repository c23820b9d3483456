// The game as the test build starts it, on the real Qt desktop, with knobs of
// its own for long runs: it can end after a given number of ticks, and it can
// keep the egg from ever hatching, so that requests go on arising for as long
// as the run lasts. However it ends (those ticks, Esc, closing a window) it
// leaves through main, so that LeakSanitizer gets to look.
//
//   punitama-soakbuild [--ticks N] [--seed N] [--tick-ms MS] [--trace FILE] [--never-hatch]

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pet/pet_state.h"
#include "pet/random_source.h"
#include "ui/main_form.h"
#include "ui/qt/qt_platform.h"

namespace {

[[noreturn]] void Usage() {
  std::fputs(
      "usage: punitama-soakbuild [--ticks N] [--seed N] [--tick-ms MS] [--trace FILE] [--never-hatch]\n",
      stderr);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace punitama;
  long lastTick = 0;
  int traceFd = -1;
  bool neverHatch = false;
  QtPlatformOptions options;
  options.seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--never-hatch") {
      neverHatch = true;
      continue;
    }
    if (i + 1 >= argc) Usage();
    const char* value = argv[++i];
    if (arg == "--ticks") {
      lastTick = std::atol(value);
    } else if (arg == "--seed") {
      options.seed = std::strtoull(value, nullptr, 10);
    } else if (arg == "--tick-ms") {
      options.tickMs = std::atoi(value);
    } else if (arg == "--trace") {
      traceFd = ::open(value, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
      if (traceFd < 0) Usage();
    } else {
      Usage();
    }
  }
  if (lastTick < 0 || options.tickMs < 0) Usage();

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  PetState pet;
  RandomGenerator random;
  const auto start = std::chrono::steady_clock::now();
  long ticks = 0;
  bool ended = false;
  // The platform reports each tick before handing it to mainForm: the place
  // to stop the run, and to let a tenth request be followed by an eleventh.
  options.trace = [&](std::string_view line) {
    if (ended) return;
    if (line.starts_with("tick ")) {
      if (++ticks > lastTick && lastTick > 0) {
        ended = true;
        QCoreApplication::exit(0);
        return;
      }
      if (neverHatch && pet.RequestCount >= kRequestsBeforeHatch) pet.RequestCount = 0;
    }
    if (traceFd < 0) return;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    const std::string text = std::to_string(ms) + ' ' + std::string(line) + '\n';
    [[maybe_unused]] const ssize_t written = ::write(traceFd, text.data(), text.size());
  };
  options.endProgram = [] { QCoreApplication::exit(0); };
  QtPlatform platform(std::move(options));
  MainForm mainForm(pet, random, platform);
  platform.CreateMainForm();
  mainForm.Load();
  platform.Attach(mainForm);
  platform.StartTimer();
  platform.ShowMainForm();
  const int status = QApplication::exec();
  if (traceFd >= 0) ::close(traceFd);
  return status;
}
