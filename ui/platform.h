#pragma once
// The narrow set of operations the window logic needs from a desktop. Each
// platform (Win32, Qt, and the dummy used by the tests) fills it in; nothing
// platform-specific leaks past this header.

#include <cstdint>
#include <string>
#include <string_view>

namespace punitama {

// The birth window's text controls that the hatch fills in.
enum class BirthLabel : std::uint8_t { Label1 = 1, Label2 = 2, Label3 = 3 };

// What the desktop delivers to the game, one event at a time on the UI thread.
class FormEvents {
 public:
  virtual ~FormEvents() = default;
  // Timer1 fired.
  virtual void Timer() = 0;
  // A key went down on mainForm: its Windows virtual-key code.
  virtual void KeyDown(std::int16_t keyCode) = 0;
  // TanjyouForm is about to close, for whatever reason.
  virtual void TanjyouFormQueryUnload() = 0;
  // The session or a signal ends the program while mainForm is still there.
  virtual void SessionEnding() = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // --- start-up, in this order ---
  // Creates mainForm hidden, with `caption` and the emblem icon (which the
  // desktop has from its picture set: its window class and program file carry
  // it too); from now on the desktop's events go to `events`.
  virtual void CreateMainForm(FormEvents& events, std::u16string_view caption) = 0;
  virtual void StartTimer1(int intervalMs) = 0;
  virtual void ShowMainForm() = 0;
  // Runs the event loop until the program ends that way; the exit status.
  virtual int RunEventLoop() = 0;

  // --- mainForm, the taskbar window ---
  virtual void SetMainCaption(std::u16string_view caption) = 0;
  // Egg icon k (0 to 9), already loaded; set as the window's (and so the
  // taskbar button's) icon.
  virtual void SetMainIcon(int eggIconIndex) = 0;
  virtual void SetMainWidthTwips(int twips) = 0;
  virtual void SetMainHeightTwips(int twips) = 0;
  virtual void SetMainTopTwips(int twips) = 0;
  virtual void SetMainLeftTwips(int twips) = 0;
  // Destroys the taskbar window: its timer stops and its button goes, but the
  // program keeps running.
  virtual void UnloadMainForm() = 0;

  // Ends the process at once with exit status 0: no further handler runs and
  // nothing is waited for. Real platforms never return from it.
  virtual void EndProgram() = 0;

  // Starts a WAV cue by its bare file name (SE_WAV's PlayWave).
  virtual void PlayWave(std::u16string& fileName) = 0;

  // --- the hatch ---
  // Modal information box with a single OK button; returns once the player has
  // closed it. Timer ticks may still arrive while it is open.
  virtual void ShowMessageBox(std::u16string_view text, std::u16string_view title) = 0;
  // Creates TanjyouForm with its controls, hidden.
  virtual void LoadBirthWindow() = 0;
  virtual void SetBirthLabelText(BirthLabel label, std::u16string_view text) = 0;
  // Puts outcome picture i (0 to 19) into Image1, unscaled.
  virtual void SetBirthPicture(int outcomeIndex) = 0;
  virtual void SetBirthPictureToolTip(std::u16string_view text) = 0;
  // Shows TanjyouForm modeless, without an owner.
  virtual void ShowBirthWindow() = 0;
};

}  // namespace punitama
