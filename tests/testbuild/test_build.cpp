/*
 * Turns a test build's arguments into options and starts the game with them. ParseTestBuildOptions
 * refuses the whole command line at the first bad pair; RunTestBuild settles the seed, wraps the
 * desktop in a TracePlatform when there is a trace file, and runs the game on the result.
 */
#include "tests/testbuild/test_build.h"

#include <charconv>

#include "ui/game.h"

namespace punitama {

namespace {

template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that does not fit, so the whole text must be used up:
  // 10ms stops at m and is refused.
  return error == std::errc() && at == end;
}

}  // namespace

std::optional<TestBuildOptions> ParseTestBuildOptions(std::span<const std::string> args) {
  TestBuildOptions options;
  // Arguments go in pairs of name and value; a repeated option overwrites the earlier value.
  for (std::size_t i = 0; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return std::nullopt;
    const std::string& option = args[i];
    const std::string& value = args[i + 1];
    if (option == "--seed") {
      std::uint64_t seed = 0;
      if (!ParseNumber(value, seed)) return std::nullopt;
      options.seed = seed;
    } else if (option == "--tick-ms") {
      if (!ParseNumber(value, options.tickMs) || options.tickMs <= 0) return std::nullopt;
    } else if (option == "--trace") {
      if (value.empty()) return std::nullopt;
      options.tracePath = value;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

int RunTestBuild(Platform& desktop, const TestBuildOptions& options, std::FILE* trace,
                 TraceReadBack* readBack, const std::function<void(PetState&)>& watchPet) {
  GameOptions game;
  game.tickMs = options.tickMs;
  // Read from the clock here when none is given, so that the trace can tell it.
  game.seed = options.seed ? *options.seed : ClockSeed();
  // Lives in this frame so that it outlasts RunGame, which works through a reference to it.
  std::optional<TracePlatform> traced;
  if (trace != nullptr) traced.emplace(desktop, trace, *game.seed, readBack);
  Platform& platform = traced ? static_cast<Platform&>(*traced) : desktop;

  game.watchPet = [&](PetState& pet) {
    if (traced) traced->Watch(pet);
    if (watchPet) watchPet(pet);
  };
  return RunGame(platform, game);
}

}  // namespace punitama
