#pragma once
// The Win32 desktop: mainForm as an off-screen top-level window whose taskbar
// button is the game, Timer1 as a window timer, the hatch message box and the
// birth window. <windows.h> stays inside the .cpp; handles cross this header
// as void*.

#include <memory>
#include <string>
#include <string_view>

#include "ui/main_form.h"
#include "ui/platform.h"

namespace punitama::win32 {

// Control ids of the birth window's children, so GetDlgItem finds them.
inline constexpr int kImage1Id = 1001;
inline constexpr int kLabel1Id = 1002;
inline constexpr int kLabel2Id = 1003;
inline constexpr int kLabel3Id = 1004;

inline constexpr std::u16string_view kMainFormClass = u"PunitamaMainForm";
inline constexpr std::u16string_view kTanjyouFormClass = u"PunitamaTanjyouForm";

struct Win32State;

class Win32Platform final : public Platform {
 public:
  // instance: the HINSTANCE whose resources hold the icons and pictures.
  explicit Win32Platform(void* instance);
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  // Where native events go: mainForm's handlers, and the platform through
  // which the birth window's QueryUnload ends the program (this one, or a
  // wrapper around it).
  void Attach(MainForm& form, Platform& endingPlatform);

  // Creates mainForm hidden, with the title caption and the emblem icon.
  void CreateMainForm();
  void StartTimer1(unsigned intervalMs);
  void ShowMainForm();
  // Runs until mainForm is closed by the user; returns the exit status.
  int RunMessageLoop();

  // Read-backs for the test build's observer.
  void* MainWindowHandle() const;
  void* BirthWindowHandle() const;
  std::u16string BirthToolTipText() const;

  std::uint64_t ClockSeed() override;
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
