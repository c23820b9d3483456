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
#include "ui/dummy/dummy_platform.h"
#include "ui/test_build.h"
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

int Check(const std::string& path, const std::string& options) {
  const std::string command = std::string(TRACE_CHECK) + " game " + path + " " + options + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
  };
  ASSERT_EQ(Check(path, "--hatch"), 0);
  for (const Fault& fault : faults) {
    std::vector<std::string> lines = good;
    fault.make(lines);
    const std::string faulty = ::testing::TempDir() + "fault.trace";
    WriteLines(faulty, lines);
    EXPECT_NE(Check(faulty, "--hatch"), 0) << fault.what;
  }
}

}  // namespace
}  // namespace punitama
