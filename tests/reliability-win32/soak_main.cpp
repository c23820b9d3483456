// punitama-soak.exe: the game on the real Win32 desktop, driven as fast as the
// window can take it. Every tick is a WM_TIMER of Timer1 sent to mainForm's
// own window procedure (Wine's timers go no faster than 10 ms); selects and
// enters arrive as WM_KEYDOWN through the message loop. The egg never grows
// old enough to hatch, so requests keep coming for the whole run. A census of
// memory and window-system objects goes to the report after the warm-up and
// twenty times more up to the last tick; Esc ends the run. LEAK bytes a tick
// are taken and never given back, to see that the soak catches a leak.
//
//   punitama-soak.exe REPORT TICKS WARMUP SEED [LEAK]

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "gui_census.h"
#include "pet/pet_state.h"
#include "pet/random_source.h"
#include "support/planted_leak.h"
#include "tests/testbuild/forwarding_platform.h"
#include "ui/cues.h"
#include "ui/game.h"
#include "ui/win32/win32_platform.h"

namespace {

// The game's own virtual-key codes: the three select keys, then the three enter keys.
constexpr WPARAM kKeys[] = {VK_NUMPAD1, 'Z', '1', VK_NUMPAD2, 'X', '2'};

void WriteLine(std::FILE* report, const std::string& text) {
  std::fputs(text.c_str(), report);
  std::fputc('\n', report);
  std::fflush(report);
}

// The real desktop with a chosen seed, a count of the cues started, and an
// event loop of its own that ticks as fast as the window takes it.
class SoakPlatform final : public punitama::ForwardingPlatform {
 public:
  SoakPlatform(punitama::win32::Win32Platform& real, std::FILE* report, long ticks, long warmup,
               std::uint64_t seed, std::size_t leak)
      : ForwardingPlatform(real),
        real_(real),
        report_(report),
        ticks_(ticks),
        warmup_(warmup),
        seed_(seed),
        leak_(leak) {}

  void Watch(punitama::PetState& pet) { pet_ = &pet; }
  void PlayWave(std::u16string& fileName) override {
    if (fileName == punitama::kCueRequestRaised) ++requests_;
    if (fileName == punitama::kCueCommandSelected) ++selects_;
    if (fileName == punitama::kCueCommandEntered) ++enters_;
    if (fileName == punitama::kCueHatch) ++hatches_;
    inner_.PlayWave(fileName);
  }
  int RunEventLoop() override;

 private:
  punitama::win32::Win32Platform& real_;
  std::FILE* report_;
  long ticks_;
  long warmup_;
  std::uint64_t seed_;
  std::size_t leak_;
  punitama::PetState* pet_ = nullptr;
  long requests_ = 0;
  long selects_ = 0;
  long enters_ = 0;
  long hatches_ = 0;
};

int SoakPlatform::RunEventLoop() {
  HWND window = static_cast<HWND>(real_.MainWindowHandle());
  // The driver's own dice, apart from the egg's.
  punitama::RandomGenerator keys(seed_ ^ 0x5eedU);
  const LARGE_INTEGER started = [] {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
  }();
  const long every = std::max(1L, (ticks_ - warmup_) / 20);
  MSG message;
  for (long tick = 1; tick <= ticks_; ++tick) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        WriteLine(report_, "quit at " + std::to_string(tick));
        return 3;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    SendMessageW(window, WM_TIMER, 1, 0);
    punitama::testing::PlantLeak(leak_);
    // Never the tenth request's end: the egg stays an egg.
    if (pet_->RequestCount >= punitama::kRequestsBeforeHatch - 1) pet_->RequestCount = 1;
    // About one select every 8 ticks and one enter every 24.
    const std::uint32_t dice = keys.NextBits();
    if (dice % 8 == 0) PostMessageW(window, WM_KEYDOWN, kKeys[dice / 8 % 3], 0);
    if (dice % 24 == 1) PostMessageW(window, WM_KEYDOWN, kKeys[3 + dice / 24 % 3], 0);
    if (tick == warmup_ || (tick > warmup_ && (tick - warmup_) % every == 0) || tick == ticks_) {
      LARGE_INTEGER now, frequency;
      QueryPerformanceCounter(&now);
      QueryPerformanceFrequency(&frequency);
      const double seconds =
          static_cast<double>(now.QuadPart - started.QuadPart) / static_cast<double>(frequency.QuadPart);
      WriteLine(report_, "census " + std::to_string(tick) + " " +
                             punitama::reliability::TakeGuiCensus().Line() + " seconds " +
                             std::to_string(seconds) + " requests " + std::to_string(requests_) +
                             " selects " + std::to_string(selects_) + " enters " + std::to_string(enters_) +
                             " hatches " + std::to_string(hatches_));
    }
  }
  WriteLine(report_, "ended");
  std::fclose(report_);
  // Esc through the message loop ends the game as a player would.
  PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 4;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 5) return 2;
  std::FILE* report = _wfopen(argv[1], L"wb");
  const long ticks = std::wcstol(argv[2], nullptr, 10);
  const long warmup = std::wcstol(argv[3], nullptr, 10);
  const std::uint64_t seed = std::wcstoull(argv[4], nullptr, 10);
  const std::size_t leak = argc > 5 ? std::wcstoul(argv[5], nullptr, 10) : 0;
  LocalFree(argv);
  if (report == nullptr) return 2;

  punitama::win32::Win32Platform real(instance, punitama::win32::DetectHost());
  SoakPlatform platform(real, report, ticks, warmup, seed, leak);
  punitama::GameOptions options;
  options.seed = seed;
  options.watchPet = [&](punitama::PetState& pet) { platform.Watch(pet); };
  return punitama::RunGame(platform, options);
}
