// What every mode of the Win32 probe shares: the report file (programs
// started on a Wine desktop have no stdout), starting a program, the one
// window search, and keys sent as a player's are, with SendInput.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/win32/wide.h"

namespace punitama::probe {

// --- the report: one line a finding ---
bool OpenReport(const wchar_t* path);
void CloseReport();
void Say(const std::string& line);
// printf-style, one line.
void Report(const char* format, ...);
// "ok WHAT" or "FAIL WHAT"; remembers a failure for Failed().
bool Check(bool good, const std::string& what);
bool Failed();
// The last line of a mode that checks: "result pass" or "result fail"; its exit code.
int Verdict();

// --- text ---
std::string Utf8(std::wstring_view text);
using win32::Wide;
// A message sent to a window of another process, which may hang: false when
// the window is gone; when it stopped answering, the report says so and ends
// with "result fail", and the probe exits.
bool Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result, const char* what);
// The caption or a control's text, asked with Ask.
std::wstring TextOf(HWND window);
std::wstring ClassOf(HWND window);
std::wstring Quote(const std::wstring& text);
// The arguments from `from` on as one command line, each quoted where it holds a space.
std::wstring JoinArgs(int argc, wchar_t** argv, int from);

// --- time ---
double NowMs();
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// --- programs ---
struct WindowQuery;

// Every mode's program goes the same way: started, its window waited for
// while it runs, played, ended with Esc, and its exit code read.
class Process {
 public:
  // In `folder` when given (as Explorer starts a program), else in ours.
  bool Start(const std::wstring& commandLine, const wchar_t* folder = nullptr);
  // Start, then the first window of it that matches `query` (its process
  // filled in); null when it did not start ("start" in *failure) or showed
  // no such window within the timeout ("no-window").
  HWND StartAndWait(const std::wstring& commandLine, const WindowQuery& query, const char** failure,
                    const wchar_t* folder = nullptr,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20));
  DWORD Pid() const { return info_.dwProcessId; }
  HANDLE Handle() const { return info_.hProcess; }
  bool Running() const;
  // The exit code, or -1 when it did not end in time (it is then terminated).
  long Finish(std::chrono::milliseconds timeout);
  // Esc as a keyboard presses it (through the X server, or through SendInput
  // where `throughX` is false), then Finish.
  long EndWithEsc(bool throughX, std::chrono::milliseconds timeout);

 private:
  PROCESS_INFORMATION info_{};
};

// --- the one window search ---
struct WindowQuery {
  DWORD processId = 0;
  const wchar_t* className = nullptr;  // any class when null
  const wchar_t* caption = nullptr;    // any caption when null
  bool visibleOnly = false;
  bool unownedOnly = false;  // windows with a taskbar button of their own
};
// Top-level windows that match, in Z order.
std::vector<HWND> FindWindows(const WindowQuery& query);
HWND FindWindowOf(const WindowQuery& query);
// Waits for a match while the process runs; null when none came in time.
HWND WaitForWindow(const Process& process, WindowQuery query, std::chrono::milliseconds timeout);

// --- keys and clicks as a keyboard and a mouse make them ---
// The harness's X probe (HARNESS_X_PROBE), started outside Wine through
// Wine's own spawn, sends them to the X server, which hands them to the
// window with the X focus as it does a real keyboard's; Wine's X11 driver
// turns them into input. Each waits for the X probe to end.
// KEYS: keysym names or chords, space-separated ("z shift+1 KP_1").
bool XKeys(const std::string& keys);
// Any X probe command line, e.g. "hold z 1200".
bool XProbe(const std::string& arguments);
// A left click at a point of the screen (Wine's screen is the X screen's or,
// in a shell desktop, its window's, which lies at the X screen's origin).
bool XClick(POINT point);

// Waits until the window is the active one by its own doing, then a moment
// more for its request for the X focus to reach the X server; false when it
// did not become active.
bool WaitUntilActive(HWND window);

// --- keys from inside Wine ---
// One key-down or key-up through SendInput: it reaches the foreground window.
// Only for what X cannot send: virtual-key codes no X key stands for.
void SendInputKey(WORD vk, bool up);
// Brings the window to the foreground; false when it would not come.
bool Activate(HWND window);

}  // namespace punitama::probe
