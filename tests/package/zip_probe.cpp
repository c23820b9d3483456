// Plays the unpacked Windows zip the way a player does: starts punitama.exe
// with its own folder as the working directory (as Explorer does on a
// double-click), waits for its taskbar window, presses Z to select a command
// (cue 4) and Esc to end it. Programs started by Wine's explorer have no
// stdout, so findings go to a report file: "ok ..." / "FAIL ...", last
// "result pass" or "result fail".
//
//   zip_probe REPORT FOLDER
#include <windows.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::FILE* report = nullptr;
bool failed = false;

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), report);
  std::fflush(report);
}

bool Check(bool good, const std::string& what) {
  Say((good ? "ok " : "FAIL ") + what);
  failed = failed || !good;
  return good;
}

template <typename Done>
bool WaitFor(Done done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

std::wstring TextOf(HWND window) {
  std::array<wchar_t, 256> buffer{};
  const int length = GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
  return {buffer.data(), static_cast<std::size_t>(length > 0 ? length : 0)};
}

struct Search {
  DWORD processId;
  HWND found;
};

// The game's visible top-level window, the one with a taskbar button.
HWND MainWindowOf(DWORD processId) {
  Search search{processId, nullptr};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != s->processId || IsWindowVisible(window) == FALSE ||
            GetWindow(window, GW_OWNER) != nullptr) {
          return TRUE;
        }
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void Press(WORD vk) {
  std::array<INPUT, 2> inputs{};
  for (INPUT& input : inputs) {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  }
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

bool Play(const std::wstring& folder) {
  std::wstring exe = folder + L"\\punitama.exe";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + exe + L"\"";
  if (!Check(CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            folder.c_str(), &startup, &process) != FALSE,
             "punitama.exe starts in its folder")) {
    return false;
  }
  HWND window = nullptr;
  WaitFor([&] { return (window = MainWindowOf(process.dwProcessId)) != nullptr; }, 20s);
  const std::wstring title = window != nullptr ? TextOf(window) : L"";
  Check(title == L"【ぷにたま】", "its window shows the title: \"" + Utf8(title) + "\"");
  if (window != nullptr) {
    WaitFor(
        [&] {
          SetForegroundWindow(window);
          return GetForegroundWindow() == window;
        },
        3s);
    Check(GetForegroundWindow() == window, "the window is active");
    Press('Z');
    const bool selected = WaitFor([&] { return TextOf(window) == L"：あたためる"; }, 3s);
    Check(selected, "Z selects the first command: \"" + Utf8(TextOf(window)) + "\"");
    // Long enough for cue 4 to reach the sound server.
    std::this_thread::sleep_for(1500ms);
    Press(VK_ESCAPE);
  }
  const bool ended = WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0;
  DWORD code = 1;
  if (ended) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    TerminateProcess(process.hProcess, 99);
  }
  Check(ended && code == 0, "Esc ends it with exit code " + std::to_string(code));
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return !failed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  report = _wfopen(argv[1], L"wb");
  if (report == nullptr) return 2;
  const bool pass = Play(argv[2]);
  Say(pass ? "result pass" : "result fail");
  std::fclose(report);
  return pass ? 0 : 1;
}
