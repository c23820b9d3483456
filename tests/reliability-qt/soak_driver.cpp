// The game as the test build starts it, on the real Qt desktop, with knobs of
// its own for long runs: it can end after a given number of ticks, and it can
// keep the egg from ever hatching, so that requests go on arising for as long
// as the run lasts. However it ends (those ticks, Esc, closing a window) it
// leaves through main, so that LeakSanitizer gets to look. --leak N takes N
// bytes a tick and never gives them back, to see that the soak catches a leak.
//
//   punitama-soakbuild [--ticks N] [--never-hatch] [--leak N] [--seed N] [--tick-ms MS] [--trace FILE]

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "support/planted_leak.h"
#include "tests/testbuild/forwarding_platform.h"
#include "tests/testbuild/qt/qt_trace.h"
#include "tests/testbuild/test_build.h"
#include "ui/qt/qt_platform.h"

namespace {

using punitama::FormEvents;
using punitama::PetState;

// Counts the ticks as the desktop delivers them and ends the event loop after
// the last one; ending the program leaves the loop too, not the process.
class SoakPlatform final : public punitama::ForwardingPlatform {
 public:
  SoakPlatform(Platform& inner, long lastTick, bool neverHatch, std::size_t leak)
      : ForwardingPlatform(inner),
        events_(*this),
        lastTick_(lastTick),
        neverHatch_(neverHatch),
        leak_(leak) {}

  void Watch(PetState& pet) { pet_ = &pet; }
  void CreateMainForm(FormEvents& events, std::u16string_view caption) override {
    events_.Forward(events);
    inner_.CreateMainForm(events_, caption);
  }
  void EndProgram() override { QCoreApplication::exit(0); }

 private:
  class Events final : public punitama::ForwardingEvents {
   public:
    explicit Events(SoakPlatform& soak) : soak_(soak) {}
    void Timer() override {
      if (soak_.lastTick_ > 0 && ticks_ >= soak_.lastTick_) return;
      ++ticks_;
      // A tenth request may be followed by an eleventh.
      if (soak_.neverHatch_ && soak_.pet_->RequestCount >= punitama::kRequestsBeforeHatch)
        soak_.pet_->RequestCount = 0;
      ForwardingEvents::Timer();
      punitama::testing::PlantLeak(soak_.leak_);
      if (ticks_ == soak_.lastTick_) QCoreApplication::exit(0);
    }

   private:
    SoakPlatform& soak_;
    long ticks_ = 0;
  };

  Events events_;
  long lastTick_;
  bool neverHatch_;
  std::size_t leak_;
  PetState* pet_ = nullptr;
};

[[noreturn]] void Usage() {
  std::fputs(
      "usage: punitama-soakbuild [--ticks N] [--never-hatch] [--leak N] [--seed N] [--tick-ms MS] [--trace "
      "FILE]\n",
      stderr);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  long lastTick = 0;
  bool neverHatch = false;
  std::size_t leak = 0;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--never-hatch") {
      neverHatch = true;
    } else if (arg == "--leak" && i + 1 < argc) {
      leak = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--ticks" && i + 1 < argc) {
      lastTick = std::atol(argv[++i]);
    } else {
      args.emplace_back(arg);
    }
  }
  args.insert(args.begin(), {"--seed", "1"});
  const auto options = punitama::ParseTestBuildOptions(args);
  if (!options || lastTick < 0) Usage();
  std::FILE* trace = nullptr;
  if (!options->tracePath.empty() && (trace = std::fopen(options->tracePath.c_str(), "we")) == nullptr)
    Usage();

  int qtArgc = 1;
  const auto app = punitama::qt::MakeApplication(qtArgc, argv);
  punitama::qt::QtPlatform desktop;
  punitama::qt::QtTraceReadBack readBack(desktop);
  SoakPlatform soak(desktop, lastTick, neverHatch, leak);
  const int status =
      punitama::RunTestBuild(soak, *options, trace, &readBack, [&](PetState& pet) { soak.Watch(pet); });
  if (trace != nullptr) std::fclose(trace);
  return status;
}
