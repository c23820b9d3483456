/*
 * Starts a program, finds its windows, sends it input and writes the findings to one report file.
 * The report handle, the failure flag and the last line said are state for the whole probe, so
 * OpenReport must succeed before anything is said, and Verdict sums up the Check calls made before
 * it. Waiting for a window or for focus polls through WaitFor. Window searches end in FindWindows,
 * whose caption test sends a message to the other process through Ask, and a hang there ends the
 * probe itself.
 */
#include "probe_kit.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <sstream>
#include <thread>

#include "ui/utf8.h"

namespace punitama::probe {
namespace {

std::FILE* report = nullptr;
// Set by Check and not cleared again, so one failure decides the verdict however many checks pass
// later.
bool failed = false;
// Kept by Say alone, so that Ask can name the last step reached before a hang.
std::string lastLine = "the start";

// A window that has not answered a message within this time has stopped
// answering; a loaded machine is slow, never this slow.
constexpr UINT kAnswerMs = 10000;

}  // namespace

bool OpenReport(const wchar_t* path) {
  report = _wfopen(path, L"wb");
  return report != nullptr;
}

void CloseReport() {
  if (report != nullptr) std::fclose(report);
  report = nullptr;
}

void Say(const std::string& line) {
  lastLine = line;
  std::fputs(line.c_str(), report);
  std::fputc('\n', report);
  // Flushed line by line, so the findings so far are on disk even if the probe is killed.
  std::fflush(report);
}

void Report(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(report, format, args);
  va_end(args);
  std::fputc('\n', report);
  std::fflush(report);
}

bool Check(bool good, const std::string& what) {
  Say((good ? "ok " : "FAIL ") + what);
  if (!good) failed = true;
  return good;
}

bool Failed() { return failed; }

int Verdict() {
  Say(failed ? "result fail" : "result pass");
  return failed ? 1 : 0;
}

std::string Utf8(std::wstring_view text) { return ToUtf8(win32::FromWide(text)); }

bool Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result, const char* what) {
  DWORD_PTR answer = 0;
  // SMTO_ABORTIFHUNG gives up early on a window the system already counts as hung. A zero return
  // covers both a hang and a window that is gone, which IsWindow then tells apart.
  if (SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_BLOCK, kAnswerMs,
                          &answer) != 0) {
    if (result != nullptr) *result = answer;
    return true;
  }
  // A window that has gone since is no hang: the caller sees it is gone.
  if (IsWindow(window) == FALSE) return false;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  Report(
      "FAIL the game stopped answering after \"%s\": its window %p (process %lu, class %s) did not answer %s "
      "within %u ms",
      lastLine.c_str(), static_cast<void*>(window), pid, Utf8(ClassOf(window)).c_str(), what, kAnswerMs);
  // Written here rather than by Verdict, because control does not return to the mode.
  Say("result fail");
  CloseReport();
  // Nothing further can be learnt from a hung game; the session ends it.
  ExitProcess(3);
}

std::wstring TextOf(HWND window) {
  std::array<wchar_t, 512> buffer{};
  DWORD_PTR length = 0;
  if (!Ask(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), &length,
           "WM_GETTEXT")) {
    return {};
  }
  // The length is the other window's own answer, so it is capped at 511 characters to stay inside
  // the buffer.
  return {buffer.data(), std::min<std::size_t>(length, buffer.size() - 1)};
}

std::wstring ClassOf(HWND window) {
  std::array<wchar_t, 128> buffer{};
  const int length = GetClassNameW(window, buffer.data(), static_cast<int>(buffer.size()));
  return {buffer.data(), static_cast<std::size_t>(std::max(length, 0))};
}

std::wstring Quote(const std::wstring& text) { return L"\"" + text + L"\""; }

std::wstring JoinArgs(int argc, wchar_t** argv, int from) {
  std::wstring line;
  for (int i = from; i < argc; ++i) {
    if (!line.empty()) line += L' ';
    // The arguments "a b" and "c" become "a b" c: only the first gets quotes.
    line += std::wcschr(argv[i], L' ') != nullptr ? Quote(argv[i]) : std::wstring(argv[i]);
  }
  return line;
}

double NowMs() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the clock, so it runs at least once even with a zero timeout.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool Process::Start(const std::wstring& commandLine, const wchar_t* folder) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  // CreateProcessW may write to its command line, so it gets a copy it can change.
  std::wstring line = commandLine;
  return CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup,
                        &info_) != FALSE;
}

HWND Process::StartAndWait(const std::wstring& commandLine, const WindowQuery& query, const char** failure,
                           const wchar_t* folder, std::chrono::milliseconds timeout) {
  *failure = nullptr;
  if (!Start(commandLine, folder)) {
    *failure = "start";
    return nullptr;
  }
  HWND window = WaitForWindow(*this, query, timeout);
  // The program may still be running here, so the caller still has to call Finish.
  if (window == nullptr) *failure = "no-window";
  return window;
}

bool Process::Running() const {
  return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

long Process::Finish(std::chrono::milliseconds timeout) {
  if (info_.hProcess == nullptr) return -1;
  long code = -1;
  if (WaitForSingleObject(info_.hProcess, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0) {
    DWORD exitCode = 0;
    GetExitCodeProcess(info_.hProcess, &exitCode);
    code = static_cast<long>(exitCode);
  } else {
    // The 99 goes to the ended process only; the caller gets -1. Termination is asynchronous,
    // hence the bounded wait after it.
    TerminateProcess(info_.hProcess, 99);
    WaitForSingleObject(info_.hProcess, 5000);
  }
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
  // With the handles cleared, a second Finish returns -1 and Running is false.
  info_ = {};
  return code;
}

long Process::EndWithEsc(bool throughX, std::chrono::milliseconds timeout) {
  if (throughX) {
    XKeys("Escape");
  } else {
    SendInputKey(VK_ESCAPE, false);
    SendInputKey(VK_ESCAPE, true);
  }
  return Finish(timeout);
}

std::vector<HWND> FindWindows(const WindowQuery& query) {
  struct Search {
    const WindowQuery& query;
    std::vector<HWND> found;
  } search{query, {}};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        const WindowQuery& q = s->query;
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != q.processId) return TRUE;
        if (q.visibleOnly && IsWindowVisible(window) == FALSE) return TRUE;
        if (q.unownedOnly && GetWindow(window, GW_OWNER) != nullptr) return TRUE;
        if (q.className != nullptr && ClassOf(window) != q.className) return TRUE;
        // Tested last because TextOf sends a message: only windows that passed the other filters
        // are asked, so another program's hung window cannot end the probe.
        if (q.caption != nullptr && TextOf(window) != q.caption) return TRUE;
        s->found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindWindowOf(const WindowQuery& query) {
  const std::vector<HWND> found = FindWindows(query);
  return found.empty() ? nullptr : found.front();
}

HWND WaitForWindow(const Process& process, WindowQuery query, std::chrono::milliseconds timeout) {
  query.processId = process.Pid();
  HWND window = nullptr;
  // Stops early once the process has exited, since no window can come any more; window then holds
  // the last search's result, null if nothing matched.
  WaitFor([&] { return (window = FindWindowOf(query)) != nullptr || !process.Running(); }, timeout);
  return window;
}

bool XProbe(const std::string& arguments) {
  // Wine's ntdll starts a Unix program with the Unix environment (DISPLAY,
  // HARNESS_X_PROBE); wait != 0 waits for it to end.
  using Spawn = LONG(__cdecl*)(char* const argv[], int wait);
  // Null where ntdll has no such export, as on Windows itself.
  static const auto spawn = reinterpret_cast<Spawn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
  const char* xProbe = std::getenv("HARNESS_X_PROBE");
  if (spawn == nullptr || xProbe == nullptr) {
    // Goes through Check so that the verdict fails even where the caller drops the result, as
    // EndWithEsc does.
    return Check(false, "the X probe can be started from Wine (HARNESS_X_PROBE names it)");
  }
  std::vector<std::string> words{xProbe};
  std::istringstream stream(arguments);
  // Splits at whitespace with no quoting: "keys - z" gives the three words keys, - and z after the
  // program's path.
  for (std::string word; stream >> word;) words.push_back(word);
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // These pointers lead into the strings in words, which must stay unchanged until spawn returns.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return spawn(argv.data(), 1) == 0;
}

// The "-" makes the X probe leave the focus alone, so the right window must have it already;
// WaitUntilActive sees to that.
bool XKeys(const std::string& keys) { return XProbe("keys - " + keys); }

bool XClick(POINT point) {
  return XProbe("click " + std::to_string(point.x) + " " + std::to_string(point.y));
}

bool WaitUntilActive(HWND window) {
  using namespace std::chrono_literals;
  // Only watches the foreground window, where Activate would bring it forward and hide a window
  // that fails to come by itself.
  const bool active = WaitFor([&] { return GetForegroundWindow() == window; }, 5s);
  std::this_thread::sleep_for(300ms);
  return active;
}

void SendInputKey(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  // Sends one event, so each key-down needs a second call with up set, or the key stays down.
  SendInput(1, &input, sizeof(INPUT));
}

bool Activate(HWND window) {
  return WaitFor(
      [&] {
        SetForegroundWindow(window);
        SetActiveWindow(window);
        return GetForegroundWindow() == window;
      },
      std::chrono::milliseconds(3000));
}

}  // namespace punitama::probe
