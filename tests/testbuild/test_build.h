#pragma once
// The test builds' command line and the decorators it asks for:
//   --seed N      the random seed instead of the clock's
//   --tick-ms MS  Timer1's interval instead of 1000 ms
//   --trace FILE  the trace of every operation and event

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tests/testbuild/forwarding_platform.h"
#include "tests/testbuild/trace_platform.h"
#include "ui/main_form.h"

namespace punitama {

struct TestBuildOptions {
  std::optional<std::uint64_t> seed;
  int tickMs = kTimerIntervalMs;
  std::string tracePath;
};

// The options, or nothing for a command line the test build does not take.
std::optional<TestBuildOptions> ParseTestBuildOptions(std::span<const std::string> args);

// The game on `desktop` with the options' seed and tick, traced to `trace`
// when it is given. `watchPet` sees the run's counters too (the soaks).
int RunTestBuild(Platform& desktop, const TestBuildOptions& options, std::FILE* trace,
                 TraceReadBack* readBack, const std::function<void(PetState&)>& watchPet = {});

}  // namespace punitama
