#pragma once
// The Win32 desktop: mainForm as an off-screen top-level window whose taskbar
// button is the game, Timer1 as a window timer, the hatch message box and the
// birth window. <windows.h> stays inside the .cpp; handles cross this header
// as void*.

#include <memory>
#include <string>
#include <string_view>

#include "ui/platform.h"
#include "ui/win32/tanjyou_form.h"
#include "ui/win32/taskbar_overlay.h"
#include "ui/win32/wine_host.h"

namespace punitama::win32 {

inline constexpr std::u16string_view kMainFormClass = u"PunitamaMainForm";

struct Win32State;

class Win32Platform final : public Platform {
 public:
  // instance: the HINSTANCE whose resources hold the icons and pictures;
  // host: what the program runs on (DetectHost at start-up; a test may give
  // the other); makeTaskbarList: where the button's overlay gets the taskbar
  // list object (the shell's when empty).
  Win32Platform(void* instance, Host host, TaskbarOverlay::ListMaker makeTaskbarList = {});
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  // Read-backs for the test build's observer and the soak.
  void* MainWindowHandle() const;
  // Null until the hatch loads it.
  const TanjyouForm* Birth() const;
  const TaskbarOverlay& Overlay() const;

  void CreateMainForm(FormEvents& events, std::u16string_view caption) override;
  void StartTimer1(int intervalMs) override;
  void ShowMainForm() override;
  // Runs until mainForm is closed by the user; returns the exit status.
  int RunEventLoop() override;
  void SetMainCaption(std::u16string_view caption) override;
  void SetMainIcon(int eggIconIndex) override;
  void SetMainWidthTwips(int twips) override;
  void SetMainHeightTwips(int twips) override;
  void SetMainTopTwips(int twips) override;
  void SetMainLeftTwips(int twips) override;
  void UnloadMainForm() override;
  void EndProgram() override;
  void PlayWave(std::u16string& fileName) override;
  void ShowMessageBox(std::u16string_view text, std::u16string_view title) override;
  void LoadBirthWindow() override;
  void SetBirthLabelText(BirthLabel label, std::u16string_view text) override;
  void SetBirthPicture(int outcomeIndex) override;
  void SetBirthPictureToolTip(std::u16string_view text) override;
  void ShowBirthWindow() override;

 private:
  std::unique_ptr<Win32State> state_;
};

}  // namespace punitama::win32
