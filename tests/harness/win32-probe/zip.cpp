// Plays the unpacked Windows zip the way a player does: starts punitama.exe
// with its own folder as the working directory (as Explorer does on a
// double-click), waits for its taskbar window, presses Z to select a command
// (cue 4) and Esc to end it, as X key events. Findings go to the report: "ok ..." / "FAIL ...",
// last "result pass" or "result fail".
//
//   probe zip REPORT FOLDER
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "probe_kit.h"

namespace punitama::probe {
namespace {

using namespace std::chrono_literals;

bool Play(const std::wstring& folder) {
  Process process;
  const char* failure = nullptr;
  // The game's visible top-level window, the one with a taskbar button.
  HWND window = process.StartAndWait(Quote(folder + L"\\punitama.exe"),
                                     {.visibleOnly = true, .unownedOnly = true}, &failure, folder.c_str());
  if (!Check(failure == nullptr || std::string(failure) != "start", "punitama.exe starts in its folder")) {
    return false;
  }
  const std::wstring title = window != nullptr ? TextOf(window) : L"";
  Check(title == L"【ぷにたま】", "its window shows the title: \"" + Utf8(title) + "\"");
  if (window != nullptr) {
    Check(WaitUntilActive(window), "the window is active");
    Check(XKeys("z"), "Z pressed as an X key");
    const bool selected = WaitFor([&] { return TextOf(window) == L"：あたためる"; }, 3s);
    Check(selected, "Z selects the first command: \"" + Utf8(TextOf(window)) + "\"");
    // Long enough for cue 4 to reach the sound server.
    std::this_thread::sleep_for(1500ms);
  }
  const long code = window != nullptr ? process.EndWithEsc(true, 10s) : process.Finish(10s);
  Check(code == 0, "Esc ends it with exit code " + std::to_string(code));
  return !Failed();
}

}  // namespace

int ZipMain(int argc, wchar_t** argv) {
  if (argc != 4) {
    Check(false, "usage: probe zip REPORT FOLDER");
  } else {
    Play(argv[3]);
  }
  return Verdict();
}

}  // namespace punitama::probe
