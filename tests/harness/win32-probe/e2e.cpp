// The player's side of the Windows end-to-end tests. Runs in the same Wine
// desktop as the game, starts it, finds its windows, presses keys and clicks
// through the X server as a keyboard and a mouse do, and reads back what the
// windows show. Every finding goes to the
// report, one line each: "ok ...", "FAIL ...", and last "result pass" or
// "result fail".
//
//   probe keys  REPORT TESTBUILD GAME TRACE MARKERDIR
//   probe hatch REPORT TESTBUILD TRACE BMPDIR
#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "assets/expected_art.h"
#include "assets/win32/dib.h"
#include "pet/hatch_outcome.h"
#include "pet/pet_state.h"
#include "pet/random_source.h"
#include "probe_kit.h"
#include "support/best_command.h"
#include "support/game_sim.h"
#include "ui/form_design.h"
#include "ui/hatch.h"
#include "ui/utf8.h"
#include "ui/win32/wide.h"
#include "ui/win32/win32_platform.h"

namespace punitama::probe {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Top-level windows of a process with the given class.
std::vector<HWND> WindowsOf(DWORD processId, const std::wstring& windowClass) {
  return FindWindows({.processId = processId, .className = windowClass.c_str()});
}

struct Game {
  Process process;
  HWND mainForm = nullptr;

  bool Start(const std::wstring& commandLine) {
    const char* failure = nullptr;
    // Shown once Load has placed it.
    const std::wstring windowClass = Wide(win32::kMainFormClass);
    mainForm =
        process.StartAndWait(commandLine, {.className = windowClass.c_str(), .visibleOnly = true}, &failure);
    return Check(mainForm != nullptr,
                 failure == nullptr ? "mainForm appears" : std::string("mainForm appears: ") + failure);
  }

  // The exit status, or -1 if the game is still running after the timeout.
  int WaitExit(std::chrono::milliseconds timeout) { return static_cast<int>(process.Finish(timeout)); }

  bool Running() const { return process.Running(); }
};

// Keys (keysym names or chords, space-separated) through the X server to the window
// with the X focus, as a keyboard's go: nothing makes the game's window the
// focus for them but the game itself and the player's clicks.
void Press(const std::string& keys) {
  if (!XKeys(keys)) Check(false, "the X probe pressed " + keys);
}

// The window the keys are for: active by its own doing (the game at its
// start, the box and the birth window when they open).
bool KeysGoTo(HWND window, const std::string& what) {
  return Check(WaitUntilActive(window), what + " is the active window");
}

// The trace's lines without the time in front.
std::vector<std::string> ReadTrace(const std::wstring& path);

std::vector<std::string> ReadLines(const std::wstring& path) {
  std::vector<std::string> lines;
  std::FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) return lines;
  std::string all;
  std::array<char, 4096> chunk{};
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) all.append(chunk.data(), got);
  std::fclose(file);
  std::istringstream stream(all);
  std::string line;
  // Only whole lines: the game may be writing the last one.
  while (std::getline(stream, line)) {
    if (stream.eof()) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

std::vector<std::string> Words(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  std::string word;
  while (stream >> word) words.push_back(word);
  return words;
}

// --- the trace the test build writes ---

std::vector<std::string> ReadTrace(const std::wstring& path) {
  std::vector<std::string> lines = ReadLines(path);
  for (std::string& line : lines) {
    const std::size_t space = line.find(' ');
    line = space == std::string::npos ? std::string() : line.substr(space + 1);
  }
  return lines;
}

// Each game writes a trace of its own next to TRACE, which the harness's
// checker reads afterwards (tests/e2e-windows/run-e2e.sh): trace.txt, then
// trace-alt-f4.txt and so on.
std::wstring TraceOf(const std::wstring& trace, const wchar_t* game) {
  const std::size_t dot = trace.rfind(L'.');
  return dot == std::wstring::npos ? trace + L"-" + game
                                   : trace.substr(0, dot) + L"-" + game + trace.substr(dot);
}

// --- clicks on the taskbar button ---

// Wine's taskbar gives each window's button the window's handle as its id.
HWND TaskbarButtonOf(HWND window) {
  HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
  if (tray == nullptr) return nullptr;
  struct Search {
    HWND window;
    HWND button = nullptr;
  } search{window};
  EnumChildWindows(
      tray,
      [](HWND child, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (static_cast<UINT>(GetDlgCtrlID(child)) ==
                static_cast<UINT>(reinterpret_cast<UINT_PTR>(s->window)) &&
            IsWindowVisible(child)) {
          s->button = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.button;
}

// Until the thread of the window's process that reads input has nothing left
// to read (at most 5 s).
void WaitUntilInputIdle(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return;
  WaitForInputIdle(process, 5000);
  CloseHandle(process);
}

// The command whose caption the window shows, 0 for the title.
std::int16_t ShownCommand(HWND window) {
  for (std::int16_t k = 0; k <= 5; ++k) {
    if (TextOf(window) == Wide(CommandCaption(k))) return k;
  }
  return -1;
}

// One, two and three clicks on the game's button, a click that gives the keys
// back from another window, and the ways around the taskbar that minimise a
// window: after each the game is the active window and a Z steps the caption.
void CheckNeverMinimised(HWND window) {
  HWND button = TaskbarButtonOf(window);
  if (!Check(button != nullptr, "the game has a button on Wine's taskbar")) return;
  RECT rect{};
  GetWindowRect(button, &rect);
  const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  auto zStillSteps = [&](const std::string& what) {
    // Time for a minimise, and for the undoing of one, to happen.
    std::this_thread::sleep_for(300ms);
    // And the click handled: on a loaded machine the taskbar took it late,
    // after the look at the foreground window, and the Z went to the taskbar.
    WaitUntilInputIdle(button);
    WaitUntilInputIdle(window);
    const bool active = GetForegroundWindow() == window && IsIconic(window) == FALSE;
    const std::int16_t before = ShownCommand(window);
    Press("z");
    const std::wstring expected =
        Wide(CommandCaption(static_cast<std::int16_t>(before < 0 ? 0 : (before + 1) % 6)));
    WaitFor([&] { return TextOf(window) == expected; }, 2s);
    Check(
        active && before >= 0 && TextOf(window) == expected,
        what + ": the game stays active (" + (active ? "yes" : "no") + ") and Z -> " + Utf8(TextOf(window)));
  };
  for (int clicks = 1; clicks <= 3; ++clicks) {
    for (int i = 0; i < clicks; ++i) {
      XClick(centre);
      std::this_thread::sleep_for(600ms);
    }
    zStillSteps(std::to_string(clicks) + " click(s) on its taskbar button");
  }
  // Another window takes the keys; a click on the button gives them back.
  Process other;
  if (Check(other.Start(L"notepad.exe"), "another program starts")) {
    HWND notepad = WaitForWindow(other, {.className = L"Notepad", .visibleOnly = true}, 20s);
    const bool tookKeys = notepad != nullptr && WaitFor([&] { return GetForegroundWindow() == notepad; }, 5s);
    const std::wstring shown = TextOf(window);
    Press("z");
    std::this_thread::sleep_for(300ms);
    Check(tookKeys && TextOf(window) == shown,
          "another window takes the keys: a Z leaves the caption " + Utf8(TextOf(window)));
    XClick(centre);
    zStillSteps("a click on its button after another window took the keys");
    other.Finish(0ms);
  }
  PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  zStillSteps("Minimize from the system menu");
  ShowWindow(window, SW_MINIMIZE);
  zStillSteps("ShowWindow(SW_MINIMIZE) from another program");
}

// --- keys on the taskbar window ---

// The key-downs that keys make: one a keysym, and one for each modifier of a chord.
std::size_t KeyDownsOf(const std::string& keys) {
  std::size_t downs = 0;
  for (const std::string& word : Words(keys))
    downs += 1 + static_cast<std::size_t>(std::count(word.begin(), word.end(), '+'));
  return downs;
}

struct KeyCase {
  const char* what;
  std::string keys;             // keysym names or chords
  std::u16string_view caption;  // after the keys
};

void RunKeys(const std::wstring& testBuild, const std::wstring& game, const std::wstring& tracePath,
             const std::wstring& markerDir) {
  // The desktop without the game, shot from outside, to compare with the
  // one with it: the marker holds the top of the taskbar.
  RECT tray{};
  GetWindowRect(FindWindowW(L"Shell_TrayWnd", nullptr), &tray);
  const std::wstring empty = markerDir + L"\\empty-ready";
  const std::wstring emptyDone = markerDir + L"\\empty-done";
  if (std::FILE* marker = _wfopen(empty.c_str(), L"w")) {
    std::fprintf(marker, "%ld\n", tray.top);
    std::fclose(marker);
  }
  Check(tray.bottom > tray.top &&
            WaitFor([&] { return GetFileAttributesW(emptyDone.c_str()) != INVALID_FILE_ATTRIBUTES; }, 15s),
        "the desktop without the game shot, taskbar from row " + std::to_string(tray.top));
  Game run;
  if (!run.Start(Quote(testBuild) + L" --seed 5 --tick-ms 100 --trace " + Quote(tracePath))) return;
  HWND window = run.mainForm;
  Check(TextOf(window) == Wide(CommandCaption(0)), "caption at start is " + Utf8(TextOf(window)));
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
  // Under Wine a minimise box, so that Wine passes a window manager's
  // iconify on to the window, which undoes it.
  Check((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU) != 0 &&
            (style & (WS_MAXIMIZEBOX | WS_THICKFRAME)) == 0 && (style & WS_MINIMIZEBOX) != 0 &&
            (exStyle & WS_EX_APPWINDOW) != 0,
        "mainForm: caption, system menu, fixed border, no maximise box, Wine's minimise box, taskbar button");
  // Under Wine one pixel stays on the screen, so that Wine maps the window;
  // its empty region shows nothing of it there.
  RECT rect{};
  GetWindowRect(window, &rect);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  RECT shape{};
  const bool noShape = GetWindowRgn(window, region) == NULLREGION && GetRgnBox(region, &shape) == NULLREGION;
  DeleteObject(region);
  Check(rect.right == 1 && rect.bottom == 1 && noShape,
        "mainForm lies off-screen but for its corner pixel, at " + std::to_string(rect.left) + "," +
            std::to_string(rect.top) + " to " + std::to_string(rect.right) + "," +
            std::to_string(rect.bottom) +
            (noShape ? ", with an empty region" : ", with a region that is not empty"));
  KeysGoTo(window, "mainForm at its start");

  const std::u16string_view title = CommandCaption(0);
  const std::vector<KeyCase> cases = {
      {"Z", "z", CommandCaption(1)},
      {"Z", "z", CommandCaption(2)},
      {"Z", "z", CommandCaption(3)},
      {"Z", "z", CommandCaption(4)},
      {"Z", "z", CommandCaption(5)},
      {"Z (the sixth)", "z", title},
      {"Shift+Z", "shift+z", CommandCaption(1)},
      {"Caps Lock on, Z", "Caps_Lock z Caps_Lock", CommandCaption(2)},
      {"Shift+1", "shift+1", CommandCaption(3)},
      {"A and B do nothing", "a b", CommandCaption(3)},
      {"keypad 1 and 2 with Num Lock off do nothing", "KP_End KP_Down", CommandCaption(3)},
      {"keypad 1", "Num_Lock KP_1", CommandCaption(4)},
      {"main-row 1", "1", CommandCaption(5)},
      {"keypad 2 carries it out", "KP_2 Num_Lock", title},
      {"X with nothing selected does nothing", "x 2 Num_Lock KP_2 Num_Lock", title},
      {"F10 does nothing and the keys still work after it", "F10 z", CommandCaption(1)},
      {"X carries it out", "x", title},
      {"Z, main-row 2 carries it out", "z 2", title},
  };
  // Every key-down the window got, in the trace before the game sees it: the
  // caption is read once the game has had all of a case's keys.
  const auto keyLines = [&] {
    const std::vector<std::string> lines = ReadTrace(tracePath);
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [](const std::string& line) { return StartsWith(line, "key "); }));
  };
  for (const KeyCase& keyCase : cases) {
    const std::size_t before = keyLines();
    Press(keyCase.keys);
    const bool arrived = WaitFor([&] { return keyLines() >= before + KeyDownsOf(keyCase.keys); }, 2s);
    const std::wstring expected = Wide(keyCase.caption);
    WaitFor([&] { return TextOf(window) == expected; }, 2s);
    Check(arrived && TextOf(window) == expected,
          std::string(keyCase.what) + " -> " + Utf8(TextOf(window)) +
              (arrived ? "" : ", not every key-down reached the window"));
  }
  // Held down, Z steps once per key-down the X server's auto-repeat makes.
  const auto keyDowns = [&] {
    const std::vector<std::string> lines = ReadTrace(tracePath);
    return std::count(lines.begin(), lines.end(), "key 90");
  };
  const auto downsBefore = keyDowns();
  XProbe("hold z 1200");
  std::this_thread::sleep_for(300ms);
  const auto downs = keyDowns() - downsBefore;
  const std::wstring held = Wide(CommandCaption(static_cast<std::int16_t>(downs % 6)));
  WaitFor([&] { return TextOf(window) == held; }, 2s);
  Check(downs >= 2 && TextOf(window) == held,
        "Z held down: " + std::to_string(downs) + " key-downs, each a step, -> " + Utf8(TextOf(window)));

  // Not movable: Move from the system menu, then the keys that would move it.
  RECT before{};
  GetWindowRect(window, &before);
  const std::int16_t selected = ShownCommand(window);
  PostMessageW(window, WM_SYSCOMMAND, SC_MOVE, 0);
  std::this_thread::sleep_for(100ms);
  Press("Right Right Right Right Right Return z");
  RECT after{};
  GetWindowRect(window, &after);
  const std::wstring next = Wide(CommandCaption(static_cast<std::int16_t>((selected + 1) % 6)));
  WaitFor([&] { return TextOf(window) == next; }, 2s);
  Check(EqualRect(&before, &after) != FALSE && TextOf(window) == next,
        "Move from the system menu does nothing, and the keys still work");

  // The taskbar with the selected command's caption, shot from outside.
  const std::wstring ready = markerDir + L"\\taskbar-ready";
  const std::wstring done = markerDir + L"\\taskbar-done";
  if (std::FILE* marker = _wfopen(ready.c_str(), L"w")) std::fclose(marker);
  Check(WaitFor([&] { return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; }, 15s),
        "taskbar screenshot taken");

  CheckNeverMinimised(window);

  Check(run.process.EndWithEsc(true, 5s) == 0, "Esc ends the test build with exit status 0");

  Game closing;
  if (closing.Start(Quote(testBuild) + L" --seed 5 --trace " + Quote(TraceOf(tracePath, L"alt-f4")))) {
    KeysGoTo(closing.mainForm, "mainForm");
    Press("alt+F4");
    Check(closing.WaitExit(5s) == 0, "Alt+F4 on mainForm ends the game with exit status 0");
  }

  Game taskbarClose;
  if (taskbarClose.Start(Quote(testBuild) + L" --seed 5 --trace " + Quote(TraceOf(tracePath, L"close")))) {
    // What Close on the taskbar button's menu sends.
    PostMessageW(taskbarClose.mainForm, WM_SYSCOMMAND, SC_CLOSE, 0);
    Check(taskbarClose.WaitExit(5s) == 0, "Close from the taskbar button ends the game with exit status 0");
  }

  Game real;
  if (real.Start(Quote(game))) {
    Check(TextOf(real.mainForm) == Wide(title),
          "punitama.exe: caption at start is " + Utf8(TextOf(real.mainForm)));
    KeysGoTo(real.mainForm, "punitama.exe");
    Press("z");
    WaitFor([&] { return TextOf(real.mainForm) == Wide(CommandCaption(1)); }, 2s);
    Check(TextOf(real.mainForm) == Wide(CommandCaption(1)), "punitama.exe: Z selects");
    Check(real.process.EndWithEsc(true, 5s) == 0, "punitama.exe: Esc ends it with exit status 0");
  }
}

// --- a whole game to the birth window ---

// The seed whose draws bring the egg to the hatch in the fewest idle ticks, if
// every request is answered at once.
std::uint64_t QuickSeed(int* idleTicks) {
  testing::SimulatedGame best = testing::SimulateGame(1, [](std::size_t) { return true; });
  for (std::uint64_t seed = 2; seed <= 3000; ++seed) {
    const testing::SimulatedGame game = testing::SimulateGame(
        seed, [](std::size_t) { return true; }, 0, best.ticks);
    if (game.ticks < best.ticks) best = game;
  }
  *idleTicks = static_cast<int>(best.ticks);
  return best.seed;
}

struct Shot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first
  std::uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
    return pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFF;
  }
};

// The screen under a window's client area, as the player sees it.
Shot ShootClient(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  Shot shot;
  shot.width = client.right;
  shot.height = client.bottom;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = TopDownDib32(shot.width, shot.height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, shot.width, shot.height, screen, origin.x, origin.y, SRCCOPY);
  GdiFlush();
  const auto* words = static_cast<const std::uint32_t*>(bits);
  shot.pixels.assign(words, words + shot.width * shot.height);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return shot;
}

void SaveBmp(const Shot& shot, const std::wstring& path) {
  std::FILE* file = _wfopen(path.c_str(), L"wb");
  if (file == nullptr) return;
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = shot.width;
  info.biHeight = -shot.height;
  info.biPlanes = 1;
  info.biBitCount = 32;
  const DWORD imageBytes = static_cast<DWORD>(shot.pixels.size() * 4);
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;
  header.bfOffBits = sizeof(header) + sizeof(info);
  header.bfSize = header.bfOffBits + imageBytes;
  std::fwrite(&header, sizeof(header), 1, file);
  std::fwrite(&info, sizeof(info), 1, file);
  std::fwrite(shot.pixels.data(), 4, shot.pixels.size(), file);
  std::fclose(file);
}

void CheckBirthShot(const Shot& shot, int outcome) {
  namespace design = TanjyouFormDesign;
  const int shapeLeft = TwipsToPixels(design::Shape1.Left);
  const int shapeTop = TwipsToPixels(design::Shape1.Top);
  const int shapeSize = TwipsToPixels(design::Shape1.Width);
  const int band = design::Shape1BorderPixels;
  bool frameRed = true;
  for (int along = 0; along < shapeSize; ++along) {
    for (int across = 0; across < band; ++across) {
      for (std::uint32_t pixel : {shot.At(shapeLeft + along, shapeTop + across),
                                  shot.At(shapeLeft + along, shapeTop + shapeSize - 1 - across),
                                  shot.At(shapeLeft + across, shapeTop + along),
                                  shot.At(shapeLeft + shapeSize - 1 - across, shapeTop + along)}) {
        if (pixel != 0xFF0000) frameRed = false;
      }
    }
  }
  Check(frameRed, "Shape1: a 5-pixel red outline round Image1");
  Check(shot.At(shapeLeft + band, shapeTop + shapeSize / 2) == 0xFFFFFF &&
            shot.At(shapeLeft - 1 + shapeSize - band, shapeTop + shapeSize / 2) == 0xFFFFFF &&
            shot.At(shapeLeft + shapeSize + 2, shapeTop + 2) == 0xFFFFFF,
        "white inside and outside the outline");
  // The picture: 64 x 64 at Image1's place, its backdrop the most common colour.
  const int imageLeft = TwipsToPixels(design::Image1.Left);
  const int imageTop = TwipsToPixels(design::Image1.Top);
  std::map<std::uint32_t, int> counts;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) ++counts[shot.At(imageLeft + x, imageTop + y)];
  }
  const auto mode = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  char seen[16];
  std::snprintf(seen, sizeof(seen), "%06X", static_cast<unsigned>(mode->first));
  Check(mode->first == testing::kPictureRules[static_cast<std::size_t>(outcome)].backdrop,
        "Image1 shows picture " + std::to_string(outcome) + " on its backdrop (seen " + seen + ")");
  // Unscaled: the white gap between the picture and the outline stays white.
  bool gapWhite = true;
  for (int y = imageTop; y < imageTop + 64; ++y) {
    if (shot.At(imageLeft - 1, y) != 0xFFFFFF || shot.At(imageLeft + 64, y) != 0xFFFFFF) gapWhite = false;
  }
  Check(gapWhite, "the picture is 64 pixels wide, not stretched");
  const RECT label3{TwipsToPixels(design::Label3.Left), TwipsToPixels(design::Label3.Top),
                    TwipsToPixels(design::Label3.Left + design::Label3.Width),
                    TwipsToPixels(design::Label3.Top + design::Label3.Height)};
  const std::uint32_t face = GetSysColor(COLOR_BTNFACE);
  const std::uint32_t faceRgb = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
  Check(shot.At(label3.right - 3, label3.bottom - 3) == faceRgb,
        "Label3 is opaque in the control face colour");
}

enum class Play { Best, None };
enum class Close { WmClose, AltF4, EndSession };

// While the hatch box is up it holds the game. KeysAndCloses: it is centred on
// the screen, and the keys pressed and every close request sent to mainForm
// (as WM_CLOSE, as the taskbar's Close, as a window manager's
// WM_DELETE_WINDOW) leave the box and mainForm where they are; whether the
// keys reached mainForm the trace tells once the box is answered with Enter.
// ClickOnTheButton: another window takes the keys and a click on the game's
// button gives them to the box, not to mainForm; the box's OK is then pressed
// from here, since Wine's shell desktop may leave the X keyboard focus, and
// the other window, over the box: the game that does it ends without X keys.
enum class Attack { None, KeysAndCloses, ClickOnTheButton };

void KeysAndClosesDuringTheBox(HWND mainForm, HWND box) {
  RECT rect{};
  GetWindowRect(box, &rect);
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  const int dx = (rect.left + rect.right) - (area.left + area.right);
  const int dy = (rect.top + rect.bottom) - (area.top + area.bottom);
  Check(std::abs(dx) <= 2 && std::abs(dy) <= 2,
        "the box is centred on the screen, at " + std::to_string(rect.left) + "," + std::to_string(rect.top));
  Press("z x 1 2 KP_1 KP_2");
  Ask(mainForm, WM_CLOSE, 0, 0, nullptr, "WM_CLOSE");
  Ask(mainForm, WM_SYSCOMMAND, SC_CLOSE, 0, nullptr, "the taskbar's Close");
  const auto xWindow = reinterpret_cast<std::uintptr_t>(GetPropW(mainForm, L"__wine_x11_whole_window"));
  Check(xWindow != 0 && XProbe("close " + std::to_string(xWindow)),
        "WM_DELETE_WINDOW sent to mainForm's X window " + std::to_string(xWindow));
  Check(IsWindow(box) != FALSE && IsWindowVisible(box) != FALSE && IsWindow(mainForm) != FALSE,
        "the box and mainForm stay through every close request");
}

void ClickOnTheButtonDuringTheBox(HWND mainForm, HWND box, Process& other) {
  if (!Check(other.Start(L"notepad.exe"), "another program starts")) return;
  HWND notepad = WaitForWindow(other, {.className = L"Notepad", .visibleOnly = true}, 20s);
  Check(notepad != nullptr && WaitFor([&] { return GetForegroundWindow() == notepad; }, 5s),
        "another window takes the keys from the box");
  HWND button = TaskbarButtonOf(mainForm);
  if (!Check(button != nullptr, "the game has a button on Wine's taskbar during the box")) return;
  RECT place{};
  GetWindowRect(button, &place);
  XClick({(place.left + place.right) / 2, (place.top + place.bottom) / 2});
  HWND active = nullptr;
  WaitFor(
      [&] {
        active = GetForegroundWindow();
        return active == box || active == mainForm;
      },
      5s);
  Check(active == box,
        std::string("a click on the game's button gives the keys to ") + (active == box        ? "the box"
                                                                          : active == mainForm ? "mainForm"
                                                                                               : "neither"));
}

// Nothing reached mainForm's keys while the box was up.
void CheckNoKeysDuringTheBox(const std::vector<std::string>& trace) {
  bool open = false;
  std::string keys;
  for (const std::string& line : trace) {
    if (StartsWith(line, "box-open")) open = true;
    if (line == "box-closed") open = false;
    if (open && StartsWith(line, "key ")) keys += " " + line.substr(4);
  }
  Check(keys.empty(), "no key reaches mainForm while the box is up" + (keys.empty() ? "" : ": got" + keys));
}

// Each of the twenty comments, set into the game's own Label3 and drawn there
// with its font, ends inside the label: the label and the window are made
// taller for the check, so whatever would be cut off shows below the
// label's real bottom edge.
void CheckEveryCommentFits(HWND birth) {
  HWND label = GetDlgItem(birth, win32::kLabel3Id);
  RECT inside{};
  GetClientRect(label, &inside);
  RECT outer{};
  GetWindowRect(label, &outer);
  RECT window{};
  GetWindowRect(birth, &window);
  const std::wstring shown = TextOf(label);
  const int extra = 2 * inside.bottom;
  constexpr UINT kResize = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  SetWindowPos(birth, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + extra, kResize);
  SetWindowPos(label, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top + extra, kResize);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const std::uint32_t background = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  for (const HatchOutcome& outcome : HatchOutcomes()) {
    SetWindowTextW(label, Wide(outcome.Comment).c_str());
    RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    std::this_thread::sleep_for(50ms);
    const Shot shot = ShootClient(label);
    int lowest = -1;
    int rightmost = -1;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        if (shot.At(x, y) == background) continue;
        lowest = std::max(lowest, y);
        rightmost = std::max(rightmost, x);
      }
    }
    Check(lowest >= 0 && lowest < inside.bottom && rightmost < inside.right,
          "outcome " + std::to_string(outcome.Index) + "'s comment fits Label3: text down to row " +
              std::to_string(lowest) + " of " + std::to_string(inside.bottom) + ", right to column " +
              std::to_string(rightmost) + " of " + std::to_string(inside.right));
  }
  SetWindowTextW(label, shown.c_str());
  SetWindowPos(label, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, kResize);
  SetWindowPos(birth, nullptr, 0, 0, window.right - window.left, window.bottom - window.top, kResize);
}

void RunHatch(const std::wstring& testBuild, const std::wstring& tracePath, const std::wstring& bmpPath,
              Play play, Close close, const std::string& name, Attack attack = Attack::None) {
  Say("--- whole game: " + name);
  int idleTicks = 0;
  const std::uint64_t seed = QuickSeed(&idleTicks);
  Say("seed " + std::to_string(seed) + " hatches after " + std::to_string(idleTicks) + " idle ticks");
  Game run;
  if (!run.Start(Quote(testBuild) + L" --seed " + std::to_wstring(seed) + L" --tick-ms 20 --trace " +
                 Quote(tracePath))) {
    return;
  }
  KeysGoTo(run.mainForm, "mainForm");
  std::size_t seenLines = 0;
  HWND box = nullptr;
  int answered = 0;
  const auto deadline = Clock::now() + 60s;
  while (box == nullptr && Clock::now() < deadline && run.Running()) {
    const std::vector<std::string> trace = ReadTrace(tracePath);
    for (; seenLines < trace.size(); ++seenLines) {
      if (play == Play::Best && StartsWith(trace[seenLines], "cue ptsound1.wav request ")) {
        const int type = std::stoi(Words(trace[seenLines]).back());
        // Presses of Z that select the best command for the request.
        std::string keys;
        for (int i = 0; i < testing::kBestCommand[static_cast<std::size_t>(type)]; ++i) keys += "z ";
        Press(keys + "x");
        ++answered;
      }
    }
    for (HWND candidate : WindowsOf(run.process.Pid(), L"#32770")) {
      if (TextOf(candidate) == Wide(kHatchTitle)) box = candidate;
    }
    std::this_thread::sleep_for(5ms);
  }
  if (!Check(box != nullptr,
             "the hatch message box appears (" + std::to_string(answered) + " requests answered)")) {
    run.WaitExit(0ms);
    return;
  }
  Check(IsWindow(run.mainForm) != FALSE, "mainForm is still there while the box is open");
  Check(TextOf(GetDlgItem(box, 0xFFFF)) == Wide(kHatchMessage),
        "the box says " + Utf8(TextOf(GetDlgItem(box, 0xFFFF))));
  Check(GetDlgItem(box, IDOK) != nullptr && GetDlgItem(box, IDCANCEL) == nullptr,
        "the box has an OK button only");
  // Ticks keep coming while it is open: ten of them may each try a second hatch.
  const auto ticksDuringTheBox = [&] {
    const std::vector<std::string> trace = ReadTrace(tracePath);
    const auto open = std::find_if(trace.begin(), trace.end(),
                                   [](const std::string& line) { return StartsWith(line, "box-open"); });
    return std::count_if(open, trace.end(),
                         [](const std::string& line) { return StartsWith(line, "tick "); });
  };
  const bool ticked = WaitFor([&] { return ticksDuringTheBox() >= 10; }, 10s);
  Check(ticked, std::to_string(ticksDuringTheBox()) + " ticks come while the box is open");
  std::size_t boxes = 0;
  for (HWND candidate : WindowsOf(run.process.Pid(), L"#32770"))
    boxes += IsWindowVisible(candidate) ? 1U : 0U;
  Check(boxes == 1, "one hatch box, however many ticks arrive meanwhile");

  KeysGoTo(box, "the hatch box");
  Process other;
  if (attack == Attack::KeysAndCloses) KeysAndClosesDuringTheBox(run.mainForm, box);
  if (attack == Attack::ClickOnTheButton) {
    ClickOnTheButtonDuringTheBox(run.mainForm, box, other);
    Ask(GetDlgItem(box, IDOK), BM_CLICK, 0, 0, nullptr, "BM_CLICK");
  } else {
    Press("Return");
  }
  HWND birth = WaitForWindow(run.process, {.className = Wide(win32::kTanjyouFormClass).c_str()}, 5s);
  if (!Check(birth != nullptr && WaitFor([&] { return IsWindowVisible(birth) != FALSE; }, 5s),
             "the birth window appears after the box is answered")) {
    run.WaitExit(0ms);
    return;
  }
  Check(IsWindow(run.mainForm) == FALSE && IsWindow(box) == FALSE, "mainForm and the box are gone");
  Check(TextOf(birth) == Wide(TanjyouFormDesign::Caption),
        "the birth window's caption is " + Utf8(TextOf(birth)));
  RECT client{};
  GetClientRect(birth, &client);
  Check(client.right == 325 && client.bottom == 101,
        "client area " + std::to_string(client.right) + " x " + std::to_string(client.bottom));
  const LONG style = GetWindowLongW(birth, GWL_STYLE);
  Check((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU) != 0 &&
            (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) == 0,
        "birth window: fixed border, system menu, no minimise or maximise box");
  RECT outer{};
  GetWindowRect(birth, &outer);
  const int dx = (outer.left + outer.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2;
  const int dy = (outer.top + outer.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2;
  Check(std::abs(dx) <= 1 && std::abs(dy) <= 1, "centred on the screen");

  std::vector<std::string> trace;
  WaitFor(
      [&] {
        trace = ReadTrace(tracePath);
        return std::find(trace.begin(), trace.end(), "birth-shown") != trace.end();
      },
      2s);
  if (attack == Attack::KeysAndCloses) CheckNoKeysDuringTheBox(trace);
  int score = -999;
  for (const std::string& line : trace) {
    if (StartsWith(line, "box-open score ")) score = std::stoi(Words(line).back());
  }
  const HatchOutcome& outcome = ChooseHatchOutcome(static_cast<std::int16_t>(score));
  Say("care score " + std::to_string(score) + ": outcome " + std::to_string(outcome.Index));
  Check(TextOf(GetDlgItem(birth, win32::kLabel1Id)) == Wide(TanjyouFormDesign::Label1Text), "Label1 命名！");
  Check(TextOf(GetDlgItem(birth, win32::kLabel2Id)) == Wide(outcome.CreatureName),
        "Label2 " + Utf8(TextOf(GetDlgItem(birth, win32::kLabel2Id))));
  Check(TextOf(GetDlgItem(birth, win32::kLabel3Id)) == Wide(outcome.Comment),
        "Label3 " + Utf8(TextOf(GetDlgItem(birth, win32::kLabel3Id))));
  // The tool tip, the hatch's steps in their order and every tick's frame
  // are the trace checker's, from the trace.

  // Keys do nothing in the birth window.
  KeysGoTo(birth, "the birth window");
  Press("Escape z x Return space F10");
  std::this_thread::sleep_for(200ms);
  Check(run.Running() && IsWindowVisible(birth) != FALSE, "Esc, Z, X, Enter, Space and F10 do nothing there");

  // Wait for the window to be painted, then look at it as the player does.
  std::this_thread::sleep_for(300ms);
  const Shot shot = ShootClient(birth);
  SaveBmp(shot, bmpPath);
  CheckBirthShot(shot, outcome.Index);
  if (close == Close::WmClose) CheckEveryCommentFits(birth);

  switch (close) {
    case Close::WmClose:
      PostMessageW(birth, WM_CLOSE, 0, 0);
      break;
    case Close::AltF4:
      Press("alt+F4");
      break;
    case Close::EndSession: {
      Ask(birth, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, nullptr, "WM_QUERYENDSESSION");
      break;
    }
  }
  Check(run.WaitExit(5s) == 0, "closing the birth window (" + name + ") ends the game with exit status 0");
  if (attack == Attack::ClickOnTheButton) other.Finish(0ms);
}

}  // namespace
}  // namespace punitama::probe

namespace punitama::probe {

// The end-to-end scenarios; the report ends with "result pass" or "result fail".
int E2eMain(int argc, wchar_t** argv) {
  const std::wstring scenario = argv[1];
  if (scenario == L"keys" && argc == 7) {
    RunKeys(argv[3], argv[4], argv[5], argv[6]);
  } else if (scenario == L"hatch" && argc == 6) {
    const std::wstring bmpDir = argv[5];
    RunHatch(argv[3], argv[4], bmpDir + L"\\birth-window.bmp", Play::Best, Close::WmClose, "WM_CLOSE",
             Attack::KeysAndCloses);
    RunHatch(argv[3], TraceOf(argv[4], L"alt-f4"), bmpDir + L"\\birth-window-alt-f4.bmp", Play::Best,
             Close::AltF4, "Alt+F4");
    RunHatch(argv[3], TraceOf(argv[4], L"log-off"), bmpDir + L"\\birth-window-no-care.bmp", Play::None,
             Close::EndSession, "logging off", Attack::ClickOnTheButton);
  } else {
    Check(false, "usage");
  }
  return Verdict();
}

}  // namespace punitama::probe
