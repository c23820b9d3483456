// punitama-soak.exe: the game on the real Win32 desktop, driven as fast as the
// window can take it. Every tick is a WM_TIMER of Timer1 sent to mainForm's
// own window procedure (Wine's timers go no faster than 10 ms); selects and
// enters arrive as WM_KEYDOWN through the message loop. The egg never grows
// old enough to hatch, so requests keep coming for the whole run. A census of
// memory and window-system objects goes to the report after the warm-up and
// every 5,000 ticks; Esc ends the run.
//
//   punitama-soak.exe REPORT TICKS WARMUP SEED

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "gui_census.h"
#include "pet/pet_state.h"
#include "pet/random_source.h"
#include "ui/main_form.h"
#include "ui/win32/win32_platform.h"

namespace {

using punitama::BirthLabel;
using punitama::Platform;

// The real desktop with a chosen seed and a count of the cues started.
class SoakPlatform final : public Platform {
 public:
  SoakPlatform(punitama::win32::Win32Platform& real, std::uint64_t seed) : real_(real), seed_(seed) {}

  std::uint64_t ClockSeed() override { return seed_; }
  void SetMainCaption(std::u16string_view caption) override { real_.SetMainCaption(caption); }
  void SetMainIcon(int eggIconIndex) override { real_.SetMainIcon(eggIconIndex); }
  void SetMainWidthTwips(int twips) override { real_.SetMainWidthTwips(twips); }
  void SetMainHeightTwips(int twips) override { real_.SetMainHeightTwips(twips); }
  void SetMainTopTwips(int twips) override { real_.SetMainTopTwips(twips); }
  void SetMainLeftTwips(int twips) override { real_.SetMainLeftTwips(twips); }
  void UnloadMainForm() override { real_.UnloadMainForm(); }
  void EndProgram() override { real_.EndProgram(); }
  void PlayWave(std::u16string& fileName) override {
    if (fileName == punitama::kCueRequestRaised) ++requests;
    if (fileName == punitama::kCueCommandSelected) ++selects;
    if (fileName == punitama::kCueCommandEntered) ++enters;
    if (fileName == punitama::kCueHatch) ++hatches;
    real_.PlayWave(fileName);
  }
  void ShowMessageBox(std::u16string_view text, std::u16string_view title) override {
    real_.ShowMessageBox(text, title);
  }
  void LoadBirthWindow() override { real_.LoadBirthWindow(); }
  void SetBirthLabelText(BirthLabel label, std::u16string_view text) override {
    real_.SetBirthLabelText(label, text);
  }
  void SetBirthPicture(int outcomeIndex) override { real_.SetBirthPicture(outcomeIndex); }
  void SetBirthPictureToolTip(std::u16string_view text) override { real_.SetBirthPictureToolTip(text); }
  void ShowBirthWindow() override { real_.ShowBirthWindow(); }

  long requests = 0;
  long selects = 0;
  long enters = 0;
  long hatches = 0;

 private:
  punitama::win32::Win32Platform& real_;
  std::uint64_t seed_;
};

// The game's own virtual-key codes: the three select keys, then the three enter keys.
constexpr WPARAM kKeys[] = {VK_NUMPAD1, 'Z', '1', VK_NUMPAD2, 'X', '2'};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 5) return 2;
  std::FILE* report = _wfopen(argv[1], L"wb");
  const long ticks = std::wcstol(argv[2], nullptr, 10);
  const long warmup = std::wcstol(argv[3], nullptr, 10);
  const std::uint64_t seed = std::wcstoull(argv[4], nullptr, 10);
  LocalFree(argv);
  if (report == nullptr) return 2;
  auto line = [report](const std::string& text) {
    std::fputs(text.c_str(), report);
    std::fputc('\n', report);
    std::fflush(report);
  };

  punitama::PetState pet;
  punitama::RandomGenerator random;
  punitama::win32::Win32Platform real(instance);
  SoakPlatform platform(real, seed);
  punitama::MainForm form(pet, random, platform);
  real.Attach(form, platform);
  real.CreateMainForm();
  form.Load();
  real.StartTimer1(punitama::kTimerIntervalMs);
  real.ShowMainForm();
  HWND window = static_cast<HWND>(real.MainWindowHandle());

  // The driver's own dice, apart from the egg's.
  punitama::RandomGenerator keys(seed ^ 0x5eedU);
  const LARGE_INTEGER started = [] {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
  }();
  MSG message;
  for (long tick = 1; tick <= ticks; ++tick) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        line("quit at " + std::to_string(tick));
        return 3;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    SendMessageW(window, WM_TIMER, 1, 0);
    // Never the tenth request's end: the egg stays an egg.
    if (pet.RequestCount >= punitama::kRequestsBeforeHatch - 1) pet.RequestCount = 1;
    // About one select every 8 ticks and one enter every 24.
    const std::uint32_t dice = keys.NextBits();
    if (dice % 8 == 0) PostMessageW(window, WM_KEYDOWN, kKeys[dice / 8 % 3], 0);
    if (dice % 24 == 1) PostMessageW(window, WM_KEYDOWN, kKeys[3 + dice / 24 % 3], 0);
    if (tick == warmup || (tick > warmup && tick % 5000 == 0) || tick == ticks) {
      LARGE_INTEGER now, frequency;
      QueryPerformanceCounter(&now);
      QueryPerformanceFrequency(&frequency);
      const double seconds = static_cast<double>(now.QuadPart - started.QuadPart) / static_cast<double>(frequency.QuadPart);
      line("census " + std::to_string(tick) + " " + punitama::reliability::TakeGuiCensus().Line() + " seconds " +
           std::to_string(seconds) + " requests " + std::to_string(platform.requests) + " selects " +
           std::to_string(platform.selects) + " enters " + std::to_string(platform.enters) + " hatches " +
           std::to_string(platform.hatches));
    }
  }
  line("ended");
  std::fclose(report);
  // Esc through the message loop ends the game as a player would.
  PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 4;
}
