// Drives a taskbar program from inside the same Wine desktop: starts it, waits
// for its window, sends key-downs, reads the caption back, answers the hatch
// box and closes the birth window. Results go to the report, one "key
// value..." line each. The whole game (hatch-play) presses its keys through
// the X server, as a keyboard does; the flood and the timing modes use
// SendInput from inside Wine, which alone reaches every virtual-key code and
// adds no X probe start-up to the figures.
//
//   probe startup OUT RUNS CMDLINE...       time to a visible captioned window, each command line once a
//                                           run, the order reversed every other run
//   probe latency OUT PRESSES CMDLINE       Z presses, key sent -> new caption readable
//   probe flood OUT KEYS SEED CMDLINE       random key-downs, caption checked after each
//   probe hold OUT MS CMDLINE               start, report ready, wait MS, Esc
//   probe cue OUT MS CMDLINE                as hold, pressing Z once after ready
//                                           (reported as pressed): one cue, then quiet
//   probe ticks OUT N MS CMDLINE            start, then post N WM_TIMER ticks MS apart
//                                           to its window (the same speed-up for any
//                                           program), reporting ticking and ticked, Esc
//   probe hatch OUT TIMEOUT_MS CMDLINE      play until the birth window, then close it
//   probe run OUT TIMEOUT_MS CMDLINE        start it and wait for it to end
//   probe hatch-play OUT TIMEOUT_MS CMDLINE as hatch, pressing Z, Z, X every 850 ms until the box
// Every mode that starts a program reports its exit code as "exit N".

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "pet/pet_state.h"
#include "probe_kit.h"

namespace punitama::probe {
namespace {

using namespace std::chrono_literals;

std::wstring Caption(int commandIndex) {
  const std::u16string_view text = punitama::CommandCaption(static_cast<std::int16_t>(commandIndex));
  return {text.begin(), text.end()};
}

using Child = Process;

// A visible top-level window of the process, by class and/or caption.
HWND FindOf(DWORD pid, const wchar_t* className, const wchar_t* caption) {
  return FindWindowOf({.processId = pid, .className = className, .caption = caption, .visibleOnly = true});
}

HWND WaitFor(const Child& child, const wchar_t* className, const wchar_t* caption, DWORD timeoutMs) {
  return WaitForWindow(child, {.className = className, .caption = caption, .visibleOnly = true},
                       std::chrono::milliseconds(timeoutMs));
}

void Key(WORD vk, bool down) { SendInputKey(vk, !down); }

// Polls the caption until it reads `expected`; milliseconds taken, or -1.
double AwaitCaption(HWND window, const std::wstring& expected, double sentAt, DWORD timeoutMs) {
  const double end = sentAt + timeoutMs;
  for (;;) {
    const double now = NowMs();
    if (TextOf(window) == expected) return now - sentAt;
    if (now > end) return -1;
  }
}

HWND StartGame(Child& child, const std::wstring& commandLine) {
  const char* failure = nullptr;
  const std::wstring title = Caption(0);
  HWND window = child.StartAndWait(commandLine, {.caption = title.c_str(), .visibleOnly = true}, &failure);
  if (window == nullptr) Report("error %s", failure);
  return window;
}

// Esc, as the game's end, and its exit code.
void EndGame(Child& child) { Report("exit %ld", child.EndWithEsc(false, 10000ms)); }

int Startup(int runs, const std::vector<std::wstring>& commandLines) {
  for (int run = 0; run < runs; ++run) {
    for (std::size_t turn = 0; turn < commandLines.size(); ++turn) {
      const std::size_t program = run % 2 ? commandLines.size() - 1 - turn : turn;
      Child child;
      const double start = NowMs();
      if (!child.Start(commandLines[program])) {
        Report("error start %zu", program);
        return 1;
      }
      HWND window = nullptr;
      while (window == nullptr && NowMs() - start < 20000) {
        window = FindWindowW(nullptr, Caption(0).c_str());
        if (window != nullptr && !IsWindowVisible(window)) window = nullptr;
      }
      const double took = NowMs() - start;
      TerminateProcess(child.Handle(), 0);
      child.Finish(5000ms);
      if (window == nullptr) {
        Report("error no-window %zu", program);
        return 1;
      }
      Report("startup %d %zu %.3f", run, program, took);
    }
  }
  return 0;
}

int Latency(int presses, const std::wstring& commandLine) {
  Child child;
  HWND window = StartGame(child, commandLine);
  if (window == nullptr) return 1;
  Report("foreground %d", Activate(window) ? 1 : 0);
  Sleep(200);
  for (int press = 0; press < presses; ++press) {
    const std::wstring before = TextOf(window);
    const double sent = NowMs();
    Key('Z', true);
    double took = -1;
    for (;;) {
      const double now = NowMs();
      if (TextOf(window) != before) {
        took = now - sent;
        break;
      }
      if (now - sent > 2000) break;
    }
    Key('Z', false);
    Report("latency %.4f", took);
    Sleep(5);
  }
  EndGame(child);
  return 0;
}

// Every virtual-key code but Esc, the select and enter codes included.
int Flood(int keys, unsigned seed, const std::wstring& commandLine) {
  Child child;
  HWND window = StartGame(child, commandLine);
  if (window == nullptr) return 1;
  Report("foreground %d", Activate(window) ? 1 : 0);
  Sleep(200);
  std::mt19937 random(seed);
  std::vector<WORD> codes;
  for (WORD vk = 1; vk <= 254; ++vk) {
    if (vk != VK_ESCAPE) codes.push_back(vk);
  }
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  int command = 0;
  int sent = 0;
  int mismatches = 0;
  int selects = 0;
  int enters = 0;
  bool shiftHeld = false;
  bool capsOn = false;
  std::size_t shiftHeldKeys = 0;
  std::size_t capsKeys = 0;
  while (sent < keys) {
    // Now and then hold Shift for a stretch, or toggle Caps Lock.
    if (pick(50) == 0) {
      shiftHeld = !shiftHeld;
      Key(VK_SHIFT, shiftHeld);
    }
    if (pick(80) == 0) {
      Key(VK_CAPITAL, true);
      Key(VK_CAPITAL, false);
      capsOn = !capsOn;
      sent += 1;
    }
    // A third of the keys are the game's own, so the commands keep moving.
    WORD vk = 0;
    const std::size_t kind = pick(6);
    static const WORD kGameKeys[] = {'Z', 'X', '1', '2', VK_NUMPAD1, VK_NUMPAD2};
    vk = kind < 2 ? kGameKeys[pick(6)] : codes[pick(codes.size())];
    // Key repeat: several key-downs before the one key-up.
    const int repeats = pick(10) == 0 ? static_cast<int>(1 + pick(5)) : 1;
    for (int r = 0; r < repeats && sent < keys; ++r) {
      const double at = NowMs();
      Key(vk, true);
      ++sent;
      if (shiftHeld) ++shiftHeldKeys;
      if (capsOn) ++capsKeys;
      const int before = command;
      if (vk == 'Z' || vk == '1' || vk == VK_NUMPAD1) {
        command = (command + 1) % 6;
        ++selects;
      } else if ((vk == 'X' || vk == '2' || vk == VK_NUMPAD2) && command > 0) {
        command = 0;
        ++enters;
      }
      if (command != before) {
        if (AwaitCaption(window, Caption(command), at, 3000) < 0) {
          ++mismatches;
          Report("mismatch %d vk %u expected %s read %s", sent, vk, Utf8(Caption(command)).c_str(),
                 Utf8(TextOf(window)).c_str());
        }
      } else if (TextOf(window) != Caption(command)) {
        ++mismatches;
        Report("mismatch %d vk %u expected %s read %s", sent, vk, Utf8(Caption(command)).c_str(),
               Utf8(TextOf(window)).c_str());
      }
      if (!IsWindow(window) || !child.Running()) {
        Report("gone %d vk %u", sent, vk);
        Report("exit %ld", child.Finish(5000ms));
        return 1;
      }
      if (mismatches > 20) break;
    }
    Key(vk, false);
  }
  if (shiftHeld) Key(VK_SHIFT, false);
  if (capsOn) {
    Key(VK_CAPITAL, true);
    Key(VK_CAPITAL, false);
  }
  // Let the last keys through, then check the caption once more.
  Sleep(300);
  if (TextOf(window) != Caption(command)) ++mismatches;
  Report("keys %d selects %d enters %d shift %zu caps %zu mismatches %d final %d", sent, selects, enters,
         shiftHeldKeys, capsKeys, mismatches, command);
  EndGame(child);
  return 0;
}

int Hold(DWORD ms, const std::wstring& commandLine, bool pressZ) {
  Child child;
  HWND window = StartGame(child, commandLine);
  if (window == nullptr) return 1;
  Report("ready %lu", child.Pid());
  if (pressZ) {
    Sleep(2000);
    Report("foreground %d", Activate(window) ? 1 : 0);
    Key('Z', true);
    Key('Z', false);
    Report("pressed");
  }
  Sleep(ms);
  Report("alive %d", child.Running() && IsWindow(window) ? 1 : 0);
  Activate(window);
  EndGame(child);
  return 0;
}

int Ticks(int count, DWORD ms, const std::wstring& commandLine) {
  Child child;
  HWND window = StartGame(child, commandLine);
  if (window == nullptr) return 1;
  Report("ready %lu", child.Pid());
  Sleep(1000);
  Report("ticking");
  const double start = NowMs();
  for (int tick = 1; tick <= count; ++tick) {
    PostMessageW(window, WM_TIMER, 1, 0);  // the timer id of both programs
    const double due = start + static_cast<double>(tick) * ms;
    const double now = NowMs();
    if (due > now) Sleep(static_cast<DWORD>(due - now));
  }
  // The last ticks handled before the figure is taken.
  Ask(window, WM_NULL, 0, 0, nullptr, "WM_NULL");
  Report("ticked %.1f", NowMs() - start);
  Sleep(500);
  Report("alive %d", child.Running() && IsWindow(window) ? 1 : 0);
  Activate(window);
  EndGame(child);
  return 0;
}

BOOL CALLBACK PressOk(HWND control, LPARAM) {
  if (GetDlgCtrlID(control) == IDOK) {
    Ask(control, BM_CLICK, 0, 0, nullptr, "BM_CLICK");
    return FALSE;
  }
  return TRUE;
}

// Two selects 150 ms apart (the second restarts the first cue), an enter
// 400 ms later, and the next select 300 ms after that, while the enter still sounds.
// The keys go through the X server, as a keyboard's do.
HWND PlayUntilBox(const Child& child, HWND window, DWORD timeoutMs) {
  Report("foreground %d", WaitUntilActive(window) ? 1 : 0);
  const double end = NowMs() + timeoutMs;
  static const char* const kCycle[] = {"z", "z", "x"};
  // Long enough after each select for Wine's sound path to make its cue
  // audible on a busy machine before the next key cuts it off.
  static const DWORD kPauseAfter[] = {300, 400, 300};
  for (int step = 0; NowMs() < end && child.Running(); ++step) {
    if (HWND box = FindOf(child.Pid(), L"#32770", L"ぷにたま")) return box;
    XKeys(kCycle[step % 3]);
    const double until = NowMs() + kPauseAfter[step % 3];
    while (NowMs() < until) {
      if (HWND box = FindOf(child.Pid(), L"#32770", L"ぷにたま")) return box;
      Sleep(5);
    }
  }
  return nullptr;
}

int Hatch(DWORD timeoutMs, const std::wstring& commandLine, bool play) {
  Child child;
  const double start = NowMs();
  HWND window = StartGame(child, commandLine);
  if (window == nullptr) return 1;
  HWND box =
      play ? PlayUntilBox(child, window, timeoutMs) : WaitFor(child, L"#32770", L"ぷにたま", timeoutMs);
  if (box == nullptr) {
    Report("error no-box");
    Report("exit %ld", child.Finish(1000ms));
    return 1;
  }
  Report("box %.0f", NowMs() - start);
  // A second box would be a second hatch: give the ticks a moment to try.
  Sleep(300);
  int boxes = 0;
  for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, L"#32770", L"ぷにたま")) != nullptr;) ++boxes;
  Report("boxes %d", boxes);
  const double answered = NowMs();
  EnumChildWindows(box, PressOk, 0);
  HWND birth = WaitFor(child, nullptr, L"誕生！", 10000);
  if (birth == nullptr) {
    Report("error no-birth-window");
    Report("exit %ld", child.Finish(1000ms));
    return 1;
  }
  Report("birth %.1f", NowMs() - answered);
  Report("mainform %d", IsWindow(window) ? 1 : 0);
  // Long enough for the hatch cue to be heard to its end.
  Sleep(1000);
  Report("alive %d", child.Running() ? 1 : 0);
  PostMessageW(birth, WM_CLOSE, 0, 0);
  Report("exit %ld", child.Finish(10000ms));
  return 0;
}

int Run(DWORD timeoutMs, const std::wstring& commandLine) {
  Child child;
  if (!child.Start(commandLine)) {
    Report("error start");
    return 1;
  }
  Report("exit %ld", child.Finish(std::chrono::milliseconds(timeoutMs)));
  return 0;
}

}  // namespace
}  // namespace punitama::probe

namespace punitama::probe {

// The benchmark's and the reliability tests' modes; the report ends with "done N".
int BenchMain(int argc, wchar_t** argv) {
  const std::wstring mode = argv[1];
  int result = 2;
  if (mode == L"startup") {
    std::vector<std::wstring> lines(argv + 4, argv + argc);
    result = Startup(std::wcstol(argv[3], nullptr, 10), lines);
  } else if (mode == L"latency") {
    result = Latency(std::wcstol(argv[3], nullptr, 10), JoinArgs(argc, argv, 4));
  } else if (mode == L"flood" && argc >= 5) {
    result = Flood(std::wcstol(argv[3], nullptr, 10),
                   static_cast<unsigned>(std::wcstoul(argv[4], nullptr, 10)), JoinArgs(argc, argv, 5));
  } else if (mode == L"hold" || mode == L"cue") {
    result = Hold(std::wcstoul(argv[3], nullptr, 10), JoinArgs(argc, argv, 4), mode == L"cue");
  } else if (mode == L"ticks" && argc > 5) {
    result =
        Ticks(std::wcstol(argv[3], nullptr, 10), std::wcstoul(argv[4], nullptr, 10), JoinArgs(argc, argv, 5));
  } else if (mode == L"run") {
    result = Run(std::wcstoul(argv[3], nullptr, 10), JoinArgs(argc, argv, 4));
  } else if (mode == L"hatch" || mode == L"hatch-play") {
    result = Hatch(std::wcstoul(argv[3], nullptr, 10), JoinArgs(argc, argv, 4), mode == L"hatch-play");
  }
  Report("done %d", result);
  return result;
}

}  // namespace punitama::probe
