/*
 * Runs the game, the trace and the command line's parser against a dummy desktop that records
 * calls as text. A test puts its events into whileLoopRuns, which gets the game's receiver while
 * the loop runs, and then compares the recorded calls or the trace lines. Ticks are plain calls of
 * Timer, so no test waits for a real interval, and where the random numbers matter a fixed seed
 * makes them repeatable.
 */
#include "ui/game.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/testbuild/dummy_platform.h"
#include "tests/testbuild/test_build.h"
#include "tests/testbuild/trace_platform.h"

namespace punitama {
namespace {

using ::testing::ElementsAre;

// The loop's status must come back as RunGame's result, and 5 cannot be mistaken for a plain 0.
// The list is exact, so the size and the place off the screen must be set before the window is
// shown.
TEST(RunGame, StartsUpInOneOrderThenRunsTheLoop) {
  DummyPlatform platform;
  platform.loopStatus = 5;
  EXPECT_EQ(RunGame(platform), 5);
  EXPECT_THAT(platform.calls,
              ElementsAre("CreateMainForm(【ぷにたま】)", "SetMainWidthTwips(0)", "SetMainHeightTwips(0)",
                          "SetMainTopTwips(-5000)", "SetMainLeftTwips(-5000)", "StartTimer1(1000)",
                          "ShowMainForm()", "RunEventLoop()"));
  EXPECT_EQ(platform.icon, -1) << "the emblem stays until the first tick";
}

TEST(RunGame, EventsReachMainFormAndTheBirthWindowEndsTheGame) {
  DummyPlatform platform;
  platform.whileLoopRuns = [&](FormEvents& events) {
    events.Timer();
    events.Timer();
    events.KeyDown(KeyCode::Z);
    events.KeyDown(65);  // A: nothing
    events.TanjyouFormQueryUnload();
  };
  GameOptions options;
  options.tickMs = 20;
  options.seed = 42;  // a seed whose first two ticks raise no request
  RunGame(platform, options);
  // Skips the five calls that create and place the window, which the start-up test covers.
  const std::vector<std::string> afterStartUp(platform.calls.begin() + 5, platform.calls.end());
  EXPECT_THAT(afterStartUp, ElementsAre("StartTimer1(20)", "ShowMainForm()", "RunEventLoop()",
                                        "SetMainIcon(0)", "SetMainIcon(1)", "PlayWave(ptsound4.wav)",
                                        "SetMainCaption(：あたためる)", "EndProgram()"));
}

TEST(RunGame, SessionEndingEndsTheProgram) {
  DummyPlatform platform;
  platform.whileLoopRuns = [](FormEvents& events) { events.SessionEnding(); };
  RunGame(platform);
  EXPECT_EQ(platform.calls.back(), "EndProgram()");
  EXPECT_TRUE(platform.ended);
}

TEST(RunGame, LetsATestBuildSeeTheOneRunsCounters) {
  DummyPlatform platform;
  const PetState* seen = nullptr;
  platform.whileLoopRuns = [&](FormEvents& events) {
    events.KeyDown(KeyCode::Z);
    events.KeyDown(KeyCode::Z);
    // Checked inside the loop, while RunGame is still running and its counters exist. On a null
    // pointer ASSERT_NE leaves the lambda before the next line could follow it.
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->CommandIndex, 2);
  };
  GameOptions options;
  options.watchPet = [&](PetState& pet) { seen = &pet; };
  RunGame(platform, options);
}

// The trace of a run on the dummy desktop, without the times in front.
std::vector<std::string> TraceOf(DummyPlatform& desktop, const TestBuildOptions& options) {
  std::FILE* file = std::tmpfile();
  RunTestBuild(desktop, options, file, nullptr);
  // RunTestBuild leaves the file open. Going back to the start is also what C asks for between
  // writing and reading one stream.
  std::rewind(file);
  std::vector<std::string> lines;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), file) != nullptr) {
    std::string line(buffer.data());
    line.pop_back();
    // The cut after the first space takes off the time: 12 tick 1 becomes tick 1.
    lines.push_back(line.substr(line.find(' ') + 1));
  }
  std::fclose(file);
  return lines;
}

// Event lines stand before their effects, so key 90 comes above the cue and caption of Z. The
// dummy's EndProgram returns, which is why exit 0 still follows end.
TEST(TracePlatform, WritesEveryOperationAndEventInOrderAndPassesThemOn) {
  DummyPlatform desktop;
  desktop.whileLoopRuns = [](FormEvents& events) {
    events.Timer();
    events.KeyDown(KeyCode::Z);
    events.KeyDown(KeyCode::X);
    events.KeyDown(KeyCode::Escape);
  };
  TestBuildOptions options;
  options.seed = 9;
  options.tickMs = 30;
  EXPECT_THAT(TraceOf(desktop, options),
              ElementsAre("create", "seed 9", "width 0", "height 0", "top -5000", "left -5000", "timer 30",
                          "show", "tick 1", "icon 0", "key 90", "cue ptsound4.wav", "caption ：あたためる",
                          "key 88", "cue ptsound3.wav", "caption 【ぷにたま】", "key 27", "end", "exit 0"));
  EXPECT_THAT(desktop.calls, ::testing::Contains("PlayWave(ptsound3.wav)"));
  EXPECT_TRUE(desktop.ended);
}

// Reads what the window shows, as a desktop would.
class EchoReadBack final : public TraceReadBack {
 public:
  explicit EchoReadBack(const DummyPlatform& desktop) : desktop_(desktop) {}
  // The one question answered here; the others keep the base class's empty text and so add no read
  // lines.
  std::string MainIcons() override {
    return desktop_.icon < 0 ? "emblem" : "egg" + std::to_string(desktop_.icon);
  }

 private:
  const DummyPlatform& desktop_;
};

TEST(TracePlatform, AddsWhatTheDesktopReadsBackAndTheRequestAndScore) {
  DummyPlatform desktop;
  desktop.whileLoopRuns = [](FormEvents& events) {
    for (int tick = 0; tick < 3; ++tick) events.Timer();
  };
  EchoReadBack readBack(desktop);
  std::FILE* file = std::tmpfile();
  // Used without a game, so no create or seed line appears: the lines come from the three calls
  // below.
  TracePlatform trace(desktop, file, 5, &readBack);
  PetState pet{.RequestType = 3, .CareScore = 12};
  trace.Watch(pet);
  std::u16string cue = u"ptsound1.wav";
  trace.PlayWave(cue);
  trace.SetMainIcon(6);
  trace.ShowMessageBox(u"text", u"title");
  std::rewind(file);
  std::vector<std::string> lines;
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), file) != nullptr) {
    std::string line(buffer.data());
    // The 2 stands for the space and the newline: 0 icon 6 with its newline has 9 characters and
    // its space at 1, so 9 - 1 - 2 = 6 characters are kept, icon 6.
    lines.push_back(line.substr(line.find(' ') + 1, line.size() - line.find(' ') - 2));
  }
  std::fclose(file);
  EXPECT_THAT(lines, ElementsAre("cue ptsound1.wav request 3", "icon 6", "read icon egg6",
                                 "box-open score 12", "box-closed"));
}

TEST(TestBuildOptions, TakesSeedTickAndTraceAndRefusesTheRest) {
  const auto parse = [](std::vector<std::string> args) { return ParseTestBuildOptions(args); };
  const auto all = parse({"--seed", "18446744073709551615", "--tick-ms", "20", "--trace", "t.txt"});
  ASSERT_TRUE(all);
  EXPECT_EQ(all->seed, 18446744073709551615ULL);
  EXPECT_EQ(all->tickMs, 20);
  EXPECT_EQ(all->tracePath, "t.txt");
  const auto none = parse({});
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->seed);
  EXPECT_EQ(none->tickMs, 1000);
  EXPECT_TRUE(none->tracePath.empty());
  // In turn: no value, no number, a minus sign, an interval of 0, text after the number, an empty
  // path, an unknown option and a lone word.
  const std::vector<std::vector<std::string>> refused = {
      {"--seed"},      {"--seed", "x"},  {"--seed", "-1"}, {"--tick-ms", "0"}, {"--tick-ms", "10ms"},
      {"--trace", ""}, {"--speed", "2"}, {"game"}};
  for (const auto& args : refused) EXPECT_FALSE(parse(args)) << ::testing::PrintToString(args);
}

}  // namespace
}  // namespace punitama
