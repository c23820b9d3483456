#pragma once
// The Linux desktop: mainForm and TanjyouForm as Qt 6 Widgets on xcb. Native
// key presses, timer ticks and close requests are turned into MainForm's and
// the birth window's handlers; everything else goes through Platform.

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "ui/platform.h"

class QWidget;

namespace punitama {

class MainForm;
class MainFormWindow;
class TanjyouForm;

// Windows virtual-key code for a key press as Qt reports it: letters by the
// letter the layout gives (Qt reports Z for z and Z alike), keypad digits only
// while the keypad sends digits, and main-row digits by the key that carries
// the digit at any shift level (keySyms: every keysym of the pressed key), so
// that Shift+1 still counts as 1. 0 for every key the game has no use for.
std::int16_t VirtualKeyFromQt(int qtKey, bool keypad, std::span<const std::uint32_t> keySyms);

// Where a window of the given size goes so that no monitor shows it: the place
// asked for if that is off every screen, else beyond the virtual screen's top
// left corner.
QRect OffScreenPlace(QRect asked, std::span<const QRect> screens);

struct QtPlatformOptions {
  int tickMs = 1000;
  // Replaces the clock's seed (test build only).
  std::optional<std::uint64_t> seed;
  // Receives one line per event and platform call (test build only).
  std::function<void(std::string_view)> trace;
  // How EndProgram ends the process; tests of this layer catch it.
  std::function<void()> endProgram;
};

class QtPlatform final : public QObject, public Platform {
  Q_OBJECT

 public:
  explicit QtPlatform(QtPlatformOptions options = {});
  ~QtPlatform() override;

  // Creates mainForm with its title and emblem; events reach the logic once
  // it is attached.
  void CreateMainForm();
  void Attach(MainForm& logic) { logic_ = &logic; }
  void StartTimer();
  void ShowMainForm();

  // A key press on mainForm, as the window receives it.
  void MainFormKeyPress(int qtKey, bool keypad, std::uint32_t nativeScanCode);
  // The window manager closed mainForm (Alt+F4, the taskbar's Close).
  void MainFormClosed();
  // The session manager or a signal wants the program to end.
  void SessionEnding();

  QWidget* MainWindow() const;
  QWidget* BirthWindow() const;

  // Platform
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
  void Tick();
  void PlaceMainForm();
  void FlushToServer();
  void Trace(std::string_view what, std::u16string_view text = {});
  void Trace(std::string_view what, int value);

  QtPlatformOptions options_;
  MainForm* logic_ = nullptr;
  QIcon emblem_;
  std::array<QIcon, 10> eggIcons_;
  std::unique_ptr<MainFormWindow> mainWindow_;
  QTimer timer1_;
  // mainForm's place and size as Load asked for them, in pixels.
  QRect asked_;
  std::unique_ptr<TanjyouForm> birthWindow_;
  long ticks_ = 0;
};

}  // namespace punitama
