// Plans a whole game for the end-to-end tests: finds a seed whose game runs
// to the hatch in few ticks, and tells which requests come, in which order,
// what the driver should answer and which creature that must hatch.
//
//   e2e_game_plan <seeds to try> <tick of the first request at most>
//   e2e_game_plan colours <seeds to try>
//   e2e_game_plan lapses <seeds to try>
//   e2e_game_plan quiet <seeds to try>
//
// Requests with an odd number are answered with the best command for their
// type, the others left to lapse. The random draws happen on idle ticks only,
// so how fast the driver answers does not change the game. The colours plan
// is the seed whose first four requests are the four kinds, after the fewest
// idle ticks, for a driver that answers every request; the lapses plan the
// seed that hatches soonest with no request answered at all; the quiet plan
// the seed whose first request rises latest, for a driver that watches the
// idle game.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pet/hatch_outcome.h"
#include "support/best_command.h"
#include "support/game_sim.h"
#include "ui/utf8.h"

namespace {

using punitama::testing::kBestCommand;

using Plan = punitama::testing::SimulatedGame;

// Requests with an odd number answered a few ticks after they rose, or none.
Plan Simulate(std::uint64_t seed, bool answerOdd = true) {
  return punitama::testing::SimulateGame(
      seed, [answerOdd](std::size_t n) { return answerOdd && n % 2 == 1; }, 4);
}

}  // namespace

void PrintAnswers(const Plan& plan) {
  std::printf("\nanswers");
  for (const std::int16_t type : plan.types) std::printf(" %d", kBestCommand[type]);
}

int PlanColours(std::uint64_t seeds) {
  Plan best;
  best.idleTicksToFourKinds = 1L << 30;
  for (std::uint64_t seed = 1; seed <= seeds; ++seed) {
    Plan plan = Simulate(seed);
    if (plan.types.size() < 4) continue;
    plan.types.resize(4);
    std::vector<std::int16_t> kinds = plan.types;
    std::sort(kinds.begin(), kinds.end());
    if (kinds != std::vector<std::int16_t>{1, 2, 3, 4}) continue;
    if (plan.idleTicksToFourKinds < best.idleTicksToFourKinds) best = plan;
  }
  std::printf("seed %llu\nidle %ld\ntypes", static_cast<unsigned long long>(best.seed),
              best.idleTicksToFourKinds);
  for (const std::int16_t type : best.types) std::printf(" %d", type);
  PrintAnswers(best);
  std::printf("\n");
  return 0;
}

int PlanLapses(std::uint64_t seeds) {
  Plan best;
  best.ticks = 1L << 30;
  for (std::uint64_t seed = 1; seed <= seeds; ++seed) {
    const Plan plan = Simulate(seed, false);
    if (plan.ticks < best.ticks) best = plan;
  }
  std::printf("seed %llu\nticks %ld\n", static_cast<unsigned long long>(best.seed), best.ticks);
  return 0;
}

int PlanQuiet(std::uint64_t seeds) {
  Plan best;
  for (std::uint64_t seed = 1; seed <= seeds; ++seed) {
    const Plan plan = Simulate(seed);
    if (plan.firstRequestTick > best.firstRequestTick) best = plan;
  }
  std::printf("seed %llu\nfirst %ld\n", static_cast<unsigned long long>(best.seed), best.firstRequestTick);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "colours") return PlanColours(std::strtoull(argv[2], nullptr, 10));
  if (argc == 3 && std::string(argv[1]) == "lapses") return PlanLapses(std::strtoull(argv[2], nullptr, 10));
  if (argc == 3 && std::string(argv[1]) == "quiet") return PlanQuiet(std::strtoull(argv[2], nullptr, 10));
  if (argc != 3) {
    std::fputs(
        "usage: e2e_game_plan <seeds to try> <tick of the first request at most>\n"
        "       e2e_game_plan colours <seeds to try>\n",
        stderr);
    return 2;
  }
  const auto seeds = std::strtoull(argv[1], nullptr, 10);
  const long firstBy = std::strtol(argv[2], nullptr, 10);
  Plan best;
  best.ticks = 1L << 30;
  for (std::uint64_t seed = 1; seed <= seeds; ++seed) {
    const Plan plan = Simulate(seed);
    if (plan.firstRequestTick <= firstBy && plan.ticks < best.ticks) best = plan;
  }
  const punitama::HatchOutcome& outcome = punitama::ChooseHatchOutcome(best.score);
  std::printf("seed %llu\nticks %ld\nfirst %ld\ntypes", static_cast<unsigned long long>(best.seed),
              best.ticks, best.firstRequestTick);
  for (const std::int16_t type : best.types) std::printf(" %d", type);
  PrintAnswers(best);
  std::printf("\nscore %d\noutcome %d\nname %s\npoints %d\n", best.score, outcome.Index,
              punitama::ToUtf8(outcome.CreatureName).c_str(), outcome.Points);
  return 0;
}
