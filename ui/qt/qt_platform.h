#pragma once
// The Linux desktop: mainForm and TanjyouForm as Qt 6 Widgets on xcb. Native
// key presses, timer ticks and close requests are turned into MainForm's and
// the birth window's handlers; everything else goes through Platform.

#include <QApplication>
#include <QIcon>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "assets/asset_ids.h"
#include "ui/platform.h"
#include "ui/qt/launcher_badge.h"

class QKeyEvent;
class QMessageBox;
class QWidget;

namespace punitama::qt {

class MainFormWindow;
class TanjyouForm;

// Windows virtual-key code for a key press as Qt reports it: letters by the
// letter the layout gives (Qt reports Z for z and Z alike), keypad digits only
// while the keypad sends digits, and main-row digits by the key that carries
// the digit at any shift level (keySyms: every keysym of the pressed key), so
// that Shift+1 still counts as 1. 0 for every key the game has no use for.
std::int16_t VirtualKeyFromQt(int qtKey, bool keypad, std::span<const std::uint32_t> keySyms);

// Where a window of the given size goes so that no monitor shows it: the place
// asked for if that is off every screen, else moved by the desktops' one rule
// (ui/off_screen.h) against the virtual screen's top left corner.
QRect OffScreenPlace(QRect asked, std::span<const QRect> screens);

// Places the not yet shown window so that it, with the frame the window
// manager gives it, is in the middle of the primary screen.
void CentreOnScreen(QWidget& window, QMargins frame);

// The game's identity on the desktop, the same in every build: its window
// class, and the desktop entry its windows are tied to. That entry is a hidden
// one with no icon, because desktops that match a window to an entry draw the
// entry's icon in place of the window's (KDE Plasma does): the taskbar button
// then shows the live egg, while the menu's entry keeps the emblem.
inline constexpr std::string_view kWindowClass = "punitama";
inline constexpr std::string_view kTaskbarEntry = "punitama-egg";

// The application object every Qt program of the game runs in: xcb unless
// the user chose otherwise, the game's window class whatever the program's
// file is called, and alive with no window open (between the hatch box and
// the birth window there is none).
std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv);

struct QtPlatformOptions {
  // How EndProgram ends the process; tests of this layer catch it.
  std::function<void()> endProgram;
};

class QtPlatform final : public QObject, public Platform {
  Q_OBJECT

 public:
  explicit QtPlatform(QtPlatformOptions options = {});
  ~QtPlatform() override;

  // A key press on mainForm, as the window receives it.
  void MainFormKeyPress(int qtKey, bool keypad, std::uint32_t nativeScanCode);
  // The window manager closed mainForm (Alt+F4, the taskbar's Close).
  void MainFormClosed();
  // mainForm became the active window (the player clicked its button).
  void MainFormActivated();
  // While the hatch box is open, mainForm takes no keys and cannot be closed.
  bool HatchBoxOpen() const { return messageBox_ != nullptr; }
  // The session manager or a signal wants the program to end.
  void SessionEnding();

  QWidget* MainWindow() const;
  TanjyouForm* BirthWindow() const;
  // The icons as loaded, to tell which one a window shows.
  const QIcon& EmblemIcon() const { return emblem_; }
  const QIcon& EggIcon(int k) const { return eggIcons_.at(static_cast<std::size_t>(k)); }

  // Platform
  void CreateMainForm(FormEvents& events, std::u16string_view caption) override;
  void StartTimer1(int intervalMs) override;
  void ShowMainForm() override;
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
  void Tick();
  void PlaceMainForm();
  void FlushToServer();

  QtPlatformOptions options_;
  FormEvents* events_ = nullptr;
  QIcon emblem_;
  std::array<QIcon, PUNITAMA_EGG_ICON_COUNT> eggIcons_;
  std::unique_ptr<MainFormWindow> mainWindow_;
  QTimer timer1_;
  // mainForm's place and size as Load asked for them, in pixels.
  QRect asked_;
  std::unique_ptr<TanjyouForm> birthWindow_;
  // The hatch box while it is open.
  QMessageBox* messageBox_ = nullptr;
  LauncherBadge badge_{kTaskbarEntry, SessionBusAddress()};
};

}  // namespace punitama::qt
