// The checker against real traces: whole games played on the dummy desktop
// through the test build's decorators pass it, and each kind of fault put
// into such a trace fails it.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/best_command.h"
#include "tests/testbuild/dummy_platform.h"
#include "tests/testbuild/test_build.h"
#include "ui/utf8.h"

namespace punitama {
namespace {

// Reads back what the dummy desktop was last told, as a real one reads its window.
class DummyReadBack final : public TraceReadBack {
 public:
  explicit DummyReadBack(const DummyPlatform& desktop) : desktop_(desktop) {}
  std::string MainCaption() override { return ToUtf8(desktop_.caption); }
  std::string MainIcons() override {
    return desktop_.icon < 0 ? "emblem" : "egg" + std::to_string(desktop_.icon);
  }
  std::string MainPlace() override { return "-433 -433 -333 -333"; }
  std::string BirthLabelText(BirthLabel label) override {
    return ToUtf8(label == BirthLabel::Label2 ? desktop_.birthLabel2 : desktop_.birthLabel3);
  }
  std::string BirthToolTip() override { return ToUtf8(desktop_.birthToolTip); }

 private:
  const DummyPlatform& desktop_;
};

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path);
  for (const std::string& line : lines) out << line << '\n';
}

int Run(const std::string& arguments) {
  const std::string command = std::string(TRACE_CHECK) + " " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Check(const std::string& path, const std::string& options) { return Run("game " + path + " " + options); }

// A whole game to the birth window and its close: every request answered
// with its best command after `delay` ticks, a few stray keys on the way.
std::vector<std::string> PlayWholeGame(std::uint64_t seed, const std::string& path) {
  DummyPlatform desktop;
  const PetState* pet = nullptr;
  desktop.whileLoopRuns = [&](FormEvents& events) {
    for (int tick = 0; tick < 100000 && desktop.messageBoxes == 0; ++tick) {
      events.Timer();
      if (tick % 7 == 3) events.KeyDown(65);
      if (pet->RequestType > 0 && pet->RequestTicks == 2) {
        for (int i = 0; i < testing::kBestCommand[pet->RequestType]; ++i) events.KeyDown(KeyCode::Z);
        events.KeyDown(KeyCode::X);
      }
    }
    events.TanjyouFormQueryUnload();
  };
  DummyReadBack readBack(desktop);
  std::FILE* trace = std::fopen(path.c_str(), "w");
  TestBuildOptions options;
  options.seed = seed;
  options.tickMs = 10;
  RunTestBuild(desktop, options, trace, &readBack, [&](PetState& counters) { pet = &counters; });
  std::fclose(trace);
  return ReadLines(path);
}

std::size_t Find(const std::vector<std::string>& lines, const std::string& part, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(part) != std::string::npos) return i;
  ADD_FAILURE() << "no line with " << part;
  return lines.size() - 1;
}

std::string Replace(std::string line, const std::string& from, const std::string& to) {
  return line.replace(line.find(from), from.size(), to);
}

TEST(TraceCheck, WholeGamesOnTheDummyDesktopPass) {
  for (const std::uint64_t seed : {1U, 2U, 3U}) {
    const std::string path = ::testing::TempDir() + "whole-" + std::to_string(seed) + ".trace";
    const std::vector<std::string> lines = PlayWholeGame(seed, path);
    ASSERT_GT(lines.size(), 100U);
    EXPECT_EQ(Check(path, "--hatch"), 0) << "seed " << seed;
    EXPECT_NE(Check(path, ""), 0) << "a hatch where none was allowed";
    // A driver's plan names the creature: only that one passes.
    const std::string& picture = lines[Find(lines, " picture ")];
    const int creature = std::atoi(picture.substr(picture.rfind(' ') + 1).c_str());
    EXPECT_EQ(Check(path, "--hatch --outcome " + std::to_string(creature)), 0) << "seed " << seed;
    EXPECT_NE(Check(path, "--hatch --outcome " + std::to_string((creature + 1) % 20)), 0) << "seed " << seed;
  }
}

struct Fault {
  const char* what;
  std::function<void(std::vector<std::string>&)> make;
};

TEST(TraceCheck, EachFaultInARealTraceFails) {
  const std::string path = ::testing::TempDir() + "faults.trace";
  const std::vector<std::string> good = PlayWholeGame(7, path);
  const std::vector<Fault> faults = {
      {"start-up out of order", [](auto& l) { std::swap(l[Find(l, " timer ")], l[Find(l, " show")]); }},
      {"the emblem missing at creation",
       [](auto& l) {
         l[Find(l, "read icon emblem")] = Replace(l[Find(l, "read icon emblem")], "emblem", "egg0");
       }},
      {"the wrong frame's phase",
       [](auto& l) {
         const std::size_t at = Find(l, " icon 1");
         l[at] = Replace(l[at], "icon 1", "icon 0");
         l[at + 1] = Replace(l[at + 1], "egg1", "egg0");
       }},
      {"the window shows another frame",
       [](auto& l) { l[Find(l, "read icon egg1")] = Replace(l[Find(l, "read icon egg1")], "egg1", "egg0"); }},
      {"a select without its cue",
       [](auto& l) { l.erase(l.begin() + static_cast<long>(Find(l, " cue ptsound4"))); }},
      {"the wrong caption after a select",
       [](auto& l) { l[Find(l, " caption ：")] = Replace(l[Find(l, " caption ：")], "：", "【"); }},
      {"a request of another colour",
       [](auto& l) {
         const std::size_t at = Find(l, " request ");
         const char type = l[at].back();
         l[at].back() = type == '1' ? '2' : '1';
       }},
      {"a score at the hatch the keys did not make", [](auto& l) { l[Find(l, "box-open score ")] += "1"; }},
      {"another creature", [](auto& l) { l[Find(l, " picture ")] += "1"; }},
      {"a second hatch box",
       [](auto& l) {
         l.insert(l.begin() + static_cast<long>(Find(l, " box-closed")), l[Find(l, " box-open")]);
       }},
      {"the unload missing", [](auto& l) { l.erase(l.begin() + static_cast<long>(Find(l, " unload"))); }},
      {"a tick after the unload",
       [](auto& l) { l.insert(l.begin() + static_cast<long>(Find(l, " birth-shown")) + 1, "0 tick 99999"); }},
      {"something after the end", [](auto& l) { l.push_back("0 key 90"); }},
      {"a swap of the icon not read back",
       [](auto& l) { l.erase(l.begin() + static_cast<long>(Find(l, "read icon egg1"))); }},
      {"the icon at creation not read back",
       [](auto& l) { l.erase(l.begin() + static_cast<long>(Find(l, "read icon emblem"))); }},
      {"a caption not read back",
       [](auto& l) { l.erase(l.begin() + static_cast<long>(Find(l, "read caption ："))); }},
      {"the tool tip not read back",
       [](auto& l) { l.erase(l.begin() + static_cast<long>(Find(l, "read tooltip"))); }},
  };
  ASSERT_EQ(Check(path, "--hatch --read-back"), 0);
  for (const Fault& fault : faults) {
    std::vector<std::string> lines = good;
    fault.make(lines);
    const std::string faulty = ::testing::TempDir() + "fault.trace";
    WriteLines(faulty, lines);
    EXPECT_NE(Check(faulty, "--hatch --read-back"), 0) << fault.what;
  }
}

// A short game's cues as called, and as a recording heard them 500 ms later
// (600 ms tones): a select cut short by an enter, the enter cut short by the
// next select, a request lost to a key 30 ms after it, the hatch whole.
const std::vector<std::string> kCalls = {
    "100 cue ptsound1.wav request 2", "1000 cue ptsound4.wav",           "1300 cue ptsound3.wav",
    "1600 cue ptsound4.wav",          "2500 cue ptsound1.wav request 1", "2530 cue ptsound4.wav",
    "3500 cue ptsound2.wav",
};
const std::vector<std::string> kTones = {
    "0.60 1.20 400 1",  "1.50 1.80 1700 4", "1.82 2.10 1100 3",
    "2.11 2.70 1700 4", "3.04 3.64 1700 4", "4.01 4.61 700 2",
};

int Heard(const std::vector<std::string>& calls, const std::vector<std::string>& tones) {
  const std::string trace = ::testing::TempDir() + "heard.trace",
                    heard = ::testing::TempDir() + "heard.tones";
  WriteLines(trace, calls);
  WriteLines(heard, tones);
  return Run("heard " + trace + " " + heard + " --tone-ms 600 --audible-ms 250 --jitter-ms 100");
}

TEST(TraceCheck, TheCuesHeardFollowTheCalls) {
  ASSERT_EQ(Heard(kCalls, kTones), 0);
  const std::vector<Fault> faults = {
      {"a select's tone dropped", [](auto& t) { t.erase(t.begin() + 1); }},
      {"two tones swapped", [](auto& t) { std::swap(t[1], t[2]); }},
      {"a tone late", [](auto& t) { t[3] = "2.50 3.00 1700 4"; }},
      {"a tone no call explains", [](auto& t) { t.insert(t.begin() + 5, "3.70 3.90 1100 3"); }},
      {"the enter not cut short", [](auto& t) { t[2] = "1.82 2.42 1100 3"; }},
      {"the hatch missing", [](auto& t) { t.pop_back(); }},
      {"the hatch cut off", [](auto& t) { t.back() = "4.01 4.31 700 2"; }},
  };
  for (const Fault& fault : faults) {
    std::vector<std::string> tones = kTones;
    fault.make(tones);
    EXPECT_EQ(Heard(kCalls, tones), 1) << fault.what;
  }
  // An enter lost between a request and the next, which restarts the
  // request's tone: one tone, cut off by the select after them.
  EXPECT_EQ(
      Heard(
          {"100 cue ptsound1.wav request 2", "113 cue ptsound3.wav", "124 cue ptsound1.wav request 3",
           "420 cue ptsound4.wav", "1500 cue ptsound3.wav", "1800 cue ptsound4.wav", "3000 cue ptsound2.wav"},
          {"0.60 0.89 400 1", "0.92 1.52 1700 4", "2.00 2.28 1100 3", "2.30 2.90 1700 4", "3.50 4.10 700 2"}),
      0);
  // The first tone late while the device opens, the rest on time: the
  // recording's clock comes from the calls that agree, not from the first.
  std::vector<std::string> slowStart = kTones;
  slowStart[0] = "0.75 1.20 400 1";
  EXPECT_EQ(Heard(kCalls, slowStart), 0) << "the first tone 150 ms later than the rest";
  // A cue may go unheard only when the next came before it could sound.
  std::vector<std::string> calls = kCalls;
  calls[5] = "2900 cue ptsound4.wav";
  std::vector<std::string> tones = kTones;
  tones[4] = "3.40 4.00 1700 4";
  EXPECT_EQ(Heard(calls, tones), 1) << "a request unheard though 400 ms passed";
}

int Pace(const std::vector<std::string>& trace, const std::string& limits) {
  const std::string path = ::testing::TempDir() + "pace.trace";
  WriteLines(path, trace);
  return Run("pace " + path + " " + limits);
}

// A hundred ticks TICK_MS apart to the box, the fiftieth LATE_BY ms late,
// and the birth window BIRTH_MS after the box closed.
std::vector<std::string> PaceTrace(long tickMs, long lateBy, long birthMs) {
  std::vector<std::string> trace;
  long ms = 0;
  for (int tick = 1; tick <= 100; ++tick) {
    ms += tickMs + (tick == 50 ? lateBy : 0);
    trace.push_back(std::to_string(ms) + " tick " + std::to_string(tick));
  }
  trace.push_back(std::to_string(ms + 5) + " box-open score 40");
  trace.push_back(std::to_string(ms + 2000) + " box-closed");
  trace.push_back(std::to_string(ms + 2000) + " cue ptsound2.wav");
  trace.push_back(std::to_string(ms + 2000 + birthMs) + " birth-shown");
  return trace;
}

TEST(TraceCheck, NothingWaitsOnTheTicksOrTheBirthWindow) {
  const std::string strict = "--max-gap-ms 250 --birth-ms 250", loose = "--max-mean-ms 40 --birth-ms 5000";
  EXPECT_EQ(Pace(PaceTrace(10, 0, 120), strict), 0);
  EXPECT_EQ(Pace(PaceTrace(10, 0, 120), loose), 0);
  EXPECT_EQ(Pace(PaceTrace(10, 260, 120), strict), 1) << "a tick 260 ms late";
  EXPECT_EQ(Pace(PaceTrace(10, 260, 120), loose), 0) << "one late tick within the average";
  EXPECT_EQ(Pace(PaceTrace(45, 0, 120), loose), 1) << "ticks 45 ms apart";
  EXPECT_EQ(Pace(PaceTrace(10, 0, 300), strict), 1) << "the birth window 300 ms after the box";
  EXPECT_EQ(Pace(PaceTrace(10, 0, 6000), loose), 1) << "the birth window 6 s after the box";
}

}  // namespace
}  // namespace punitama
