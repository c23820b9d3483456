#include "ui/qt/qt_platform.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "assets/qt/picture_set.h"
#include "pet/random_source.h"
#include "sound/se_wav.h"
#include "ui/form_design.h"
#include "ui/main_form.h"
#include "ui/off_screen.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/tanjyou_form.h"
#include "ui/qt/x_desktop.h"

namespace punitama::qt {

namespace {

constexpr std::uint32_t kKeySymDigit0 = 0x30;  // XK_0 .. XK_9 follow in order

// A window manager too busy to tell the frame beforehand (KWin on a loaded
// machine) still frames the window: centre it again once the frame is known,
// looking for a few seconds at most.
void RecentreOnceFramed(QWidget& window) {
  constexpr int kPollMs = 50;
  constexpr int kPolls = 100;
  auto* poll = new QTimer(&window);
  poll->setInterval(kPollMs);
  QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, left = kPolls]() mutable {
    const std::optional<QMargins> frame = x11::FrameExtents(window, std::chrono::milliseconds(0));
    if (frame) CentreOnScreen(window, *frame);
    if (frame || --left == 0) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start();
}

// The frame is the window manager's; ask it how big it will be, so the whole
// window, not only its client area, lands in the middle.
std::optional<QMargins> AskForFrame(const QWidget& window) {
  constexpr auto kFrameWait = std::chrono::milliseconds(500);
  return x11::FrameExtents(window, kFrameWait);
}

// The hatch box takes its size only as it is shown: it is centred then, just
// before it maps.
class HatchBox final : public QMessageBox {
 public:
  HatchBox(const QString& title, const QString& text)
      : QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok) {}

  bool FrameKnown() const { return frame_.has_value(); }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    frame_ = AskForFrame(*this);
    CentreOnScreen(*this, frame_.value_or(QMargins()));
  }

 private:
  std::optional<QMargins> frame_;
};

// SIGTERM arrives on this socket pair, so it is handled in the event loop.
int signalSocket[2] = {-1, -1};

void OnEndSignal(int /*signal*/) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalSocket[0], &byte, 1);
}

}  // namespace

// mainForm's native window: hands its keys and its closing to the platform,
// and holds no control that could take the focus.
class MainFormWindow final : public QWidget {
 public:
  explicit MainFormWindow(QtPlatform& platform)
      : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                             Qt::MSWindowsFixedSizeDialogHint),
        platform_(platform) {
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (IsCloseKey(*event)) {
      close();
      return;
    }
    // Auto-repeats count like any other key-down.
    platform_.MainFormKeyPress(event->key(), event->modifiers().testFlag(Qt::KeypadModifier),
                               event->nativeScanCode());
    event->accept();
  }

  void closeEvent(QCloseEvent* event) override {
    if (platform_.HatchBoxOpen()) {
      event->ignore();
      return;
    }
    event->accept();
    platform_.MainFormClosed();
  }

  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) platform_.MainFormActivated();
  }

  // mainForm has no minimise box, yet window managers and taskbars iconify it
  // anyway (a click on the active window's button does), and an iconified
  // window gets no keys: bring it straight back, active. An iconify unmaps
  // the window, so its own property changes are watched only while it is
  // unmapped: otherwise each tick's icon swap would come back and wake the
  // program again.
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override {
    if (eventType != "xcb_generic_event_t") return QWidget::nativeEvent(eventType, message, result);
    switch (x11::MapChangeOf(*this, message)) {
      case x11::MapChange::Mapped:
        x11::WatchOwnProperties(*this, false);
        break;
      case x11::MapChange::Unmapped:
        // Hidden by the game, or by a window manager taking it over (one that
        // starts or restarts unmaps it to reparent it): no iconify.
        if (!isVisible()) break;
        // Window managers set WM_STATE just after the unmap: it may be set
        // already, or come as a property change.
        x11::WatchOwnProperties(*this, true);
        if (x11::Iconic(*this)) x11::Activate(*this);
        break;
      case x11::MapChange::WmState:
        if (x11::Iconic(*this)) x11::Activate(*this);
        // Qt does not follow the state: seeing the iconifies while missing
        // the restores, it would take mainForm for iconified for good.
        return true;
      case x11::MapChange::None:
        break;
    }
    return false;
  }

 private:
  QtPlatform& platform_;
};

std::int16_t VirtualKeyFromQt(int qtKey, bool keypad, std::span<const std::uint32_t> keySyms) {
  if (keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<std::int16_t>(96 + (qtKey - Qt::Key_0));
    return 0;
  }
  if (qtKey == Qt::Key_Escape) return KeyCode::Escape;
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<std::int16_t>(qtKey);
  for (const std::uint32_t sym : keySyms) {
    if (sym >= kKeySymDigit0 && sym <= kKeySymDigit0 + 9) return static_cast<std::int16_t>(sym);
  }
  if (keySyms.empty() && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<std::int16_t>(qtKey);
  return 0;
}

void CentreOnScreen(QWidget& window, QMargins frame) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect place(QPoint(0, 0), window.size().grownBy(frame));
  place.moveCenter(screen->geometry().center());
  // setGeometry places the client area, which the window manager leaves
  // where it is asked for (move() would mean the frame, which Qt does not
  // know before the window is shown).
  window.setGeometry(QRect(place.topLeft() + QPoint(frame.left(), frame.top()), window.size()));
}

QRect OffScreenPlace(QRect asked, std::span<const QRect> screens) {
  const bool seen =
      std::any_of(screens.begin(), screens.end(), [&](const QRect& s) { return s.intersects(asked); });
  if (!seen) return asked;
  QRect virtualScreen;
  for (const QRect& s : screens) virtualScreen = virtualScreen.united(s);
  return {punitama::OffScreenPlace(asked.left(), asked.width(), virtualScreen.left()),
          punitama::OffScreenPlace(asked.top(), asked.height(), virtualScreen.top()), asked.width(),
          asked.height()};
}

std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv) {
  // Wayland lets no program place its window or give it an icon of its own;
  // XWayland does, so xcb it is unless the user chose otherwise.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  // Qt names the window class after the program's file: a test build then
  // meets the desktop as the installed game does.
  static std::string programName(kWindowClass);
  if (argc > 0) argv[0] = programName.data();
  auto app = std::make_unique<QApplication>(argc, argv);
  QGuiApplication::setDesktopFileName(
      QString::fromLatin1(kTaskbarEntry.data(), static_cast<qsizetype>(kTaskbarEntry.size())));
  QApplication::setQuitOnLastWindowClosed(false);
  return app;
}

QtPlatform::QtPlatform(QtPlatformOptions options) : options_(std::move(options)) {
  timer1_.setTimerType(Qt::PreciseTimer);
  // Qt holds a timer back while its own timeout is still running, and the
  // hatch box runs inside a tick: handling the tick as a posted event leaves
  // the timer free to tick on while the box is open.
  connect(&timer1_, &QTimer::timeout, this, &QtPlatform::Tick, Qt::QueuedConnection);

  if (qGuiApp != nullptr) {
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { SessionEnding(); });
  }
  if (signalSocket[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSocket) == 0) {
    auto* notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] { SessionEnding(); });
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
  }
}

QtPlatform::~QtPlatform() = default;

void QtPlatform::CreateMainForm(FormEvents& events, std::u16string_view caption) {
  events_ = &events;
  emblem_ = qt::EmblemIcon();
  for (int k = 0; k < static_cast<int>(eggIcons_.size()); ++k)
    eggIcons_[static_cast<std::size_t>(k)] = qt::EggIcon(k);

  mainWindow_ = std::make_unique<MainFormWindow>(*this);
  const auto width = TwipsToPixels(MainFormDesign::ClientWidth);
  const auto height = TwipsToPixels(MainFormDesign::ClientHeight);
  mainWindow_->setFixedSize(width, height);
  asked_ = QRect(mainWindow_->pos(), QSize(width, height));
  mainWindow_->setWindowIcon(emblem_);
  SetMainCaption(caption);
}

void QtPlatform::StartTimer1(int intervalMs) {
  timer1_.setInterval(intervalMs);
  timer1_.start();
}

void QtPlatform::ShowMainForm() {
  // Some window managers pull every window fully onto the screen, wherever
  // Load moved it: with no frame and an empty shape nothing of it shows
  // there, and its taskbar button stays.
  x11::LimitWindowFunctions(*mainWindow_, x11::kFunctionClose, x11::kDecorNone);
  x11::ClearShape(*mainWindow_);
  x11::NameDesktopEntry(*mainWindow_, kTaskbarEntry);
  mainWindow_->show();
  FlushToServer();
}

int QtPlatform::RunEventLoop() { return QApplication::exec(); }

QWidget* QtPlatform::MainWindow() const { return mainWindow_.get(); }
TanjyouForm* QtPlatform::BirthWindow() const { return birthWindow_.get(); }

void QtPlatform::Tick() {
  if (events_ == nullptr || mainWindow_ == nullptr) return;
  events_->Timer();
}

void QtPlatform::MainFormKeyPress(int qtKey, bool keypad, std::uint32_t nativeScanCode) {
  if (HatchBoxOpen()) return;
  std::vector<std::uint32_t> syms;
  const bool letter = qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z;
  if (!keypad && !letter && qtKey != Qt::Key_Escape) syms = x11::KeySymsOfKey(nativeScanCode);
  // Keys the game has no use for go on as code 0, as every key-down does on Win32.
  if (events_ != nullptr) events_->KeyDown(VirtualKeyFromQt(qtKey, keypad, syms));
}

void QtPlatform::MainFormActivated() {
  // The box blocks mainForm's keys: a click on the game's button hands them to the box.
  if (messageBox_ != nullptr) x11::Activate(*messageBox_);
}

void QtPlatform::MainFormClosed() {
  timer1_.stop();
  QCoreApplication::exit(0);
}

void QtPlatform::SessionEnding() {
  if (events_ == nullptr) {
    EndProgram();
  } else if (birthWindow_ != nullptr) {
    events_->TanjyouFormQueryUnload();
  } else {
    events_->SessionEnding();
  }
}

void QtPlatform::SetMainCaption(std::u16string_view caption) {
  mainWindow_->setWindowTitle(FromU16(caption));
  FlushToServer();
  badge_.Show(CommandOfCaption(caption));
}

void QtPlatform::SetMainIcon(int eggIconIndex) {
  mainWindow_->setWindowIcon(eggIcons_.at(static_cast<std::size_t>(eggIconIndex)));
  // Without the flush a swap made from a timer waits in Qt's buffer, and the
  // taskbar never sees the egg blink.
  FlushToServer();
}

void QtPlatform::SetMainWidthTwips(int twips) {
  asked_.setWidth(TwipsToPixels(twips));
  PlaceMainForm();
}

void QtPlatform::SetMainHeightTwips(int twips) {
  asked_.setHeight(TwipsToPixels(twips));
  PlaceMainForm();
}

void QtPlatform::SetMainTopTwips(int twips) {
  asked_.moveTop(TwipsToPixels(twips));
  PlaceMainForm();
}

void QtPlatform::SetMainLeftTwips(int twips) {
  asked_.moveLeft(TwipsToPixels(twips));
  PlaceMainForm();
}

void QtPlatform::PlaceMainForm() {
  // An X window is at least one pixel each way.
  QRect place(asked_.topLeft(), QSize(std::max(asked_.width(), 1), std::max(asked_.height(), 1)));
  std::vector<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->geometry());
  place = OffScreenPlace(place, screens);
  mainWindow_->setFixedSize(place.size());
  mainWindow_->move(place.topLeft());
}

void QtPlatform::UnloadMainForm() {
  timer1_.stop();
  mainWindow_->hide();
  mainWindow_.reset();
  FlushToServer();
  badge_.Show(0);
}

void QtPlatform::EndProgram() {
  badge_.ClearNow();
  if (options_.endProgram) {
    options_.endProgram();
    return;
  }
  ::_exit(0);
}

void QtPlatform::PlayWave(std::u16string& fileName) { SE_WAV::PlayWave(fileName); }

void QtPlatform::ShowMessageBox(std::u16string_view text, std::u16string_view title) {
  HatchBox box(FromU16(title), FromU16(text));
  // The hatch comes at random: when the player is typing in another program,
  // that one keeps the keys (an Enter meant for it would close the box). The
  // box waits on top with the game's button asking for attention, and the
  // player's click on the box or on the game's button gives it the keys. Qt
  // asks for the keys for every modal window it shows, so the box is not one:
  // mainForm turns away its keys and its closing itself while the box is open.
  box.setWindowModality(Qt::NonModal);
  // (After the modality: a message box makes its window flags anew for it.)
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.setWindowIcon(emblem_);
  // (Before the native window is made: Qt reads it then.)
  const bool gameActive = QApplication::activeWindow() != nullptr;
  box.setAttribute(Qt::WA_ShowWithoutActivating, !gameActive);
  // Owned by mainForm, as a message box is on Windows, and one moment of the
  // game's task: taskbars fold a window's dialogs into its button, or leave
  // out a window that skips them, and tie it to the game's hidden entry.
  box.winId();
  box.windowHandle()->setTransientParent(mainWindow_->windowHandle());
  x11::SkipTaskbar(box);
  x11::NameDesktopEntry(box, kTaskbarEntry);
  QEventLoop answered;
  connect(&box, &QDialog::finished, &answered, &QEventLoop::quit);
  // Taskbars that leave the box out show only mainForm's call; it stops once
  // the box has the keys.
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, &box, [this, &box](QWindow* focus) {
    if (focus == box.windowHandle() && mainWindow_ != nullptr) x11::AskForAttention(*mainWindow_, false);
  });
  messageBox_ = &box;
  box.show();
  if (gameActive) {
    box.activateWindow();
  } else {
    x11::AskForAttention(*mainWindow_, true);
    // Once the window manager has it; taskbars flash its button until it is activated.
    QTimer::singleShot(0, &box, [&box] { QApplication::alert(&box); });
  }
  FlushToServer();
  if (!box.FrameKnown()) RecentreOnceFramed(box);
  answered.exec();
  messageBox_ = nullptr;
}

void QtPlatform::LoadBirthWindow() {
  birthWindow_ = std::make_unique<TanjyouForm>([this] {
    if (events_ != nullptr) {
      events_->TanjyouFormQueryUnload();
    } else {
      EndProgram();
    }
  });
}

void QtPlatform::SetBirthLabelText(BirthLabel label, std::u16string_view text) {
  QLabel& target = label == BirthLabel::Label1   ? birthWindow_->Label1()
                   : label == BirthLabel::Label2 ? birthWindow_->Label2()
                                                 : birthWindow_->Label3();
  target.setText(FromU16(text));
}

void QtPlatform::SetBirthPicture(int outcomeIndex) { birthWindow_->ShowEgg(outcomeIndex); }

void QtPlatform::SetBirthPictureToolTip(std::u16string_view text) {
  birthWindow_->Image1().setToolTip(FromU16(text));
}

void QtPlatform::ShowBirthWindow() {
  x11::LimitWindowFunctions(*birthWindow_, x11::kFunctionMove | x11::kFunctionClose,
                            x11::kDecorBorderTitleMenu);
  x11::NameDesktopEntry(*birthWindow_, kTaskbarEntry);
  const std::optional<QMargins> frame = AskForFrame(*birthWindow_);
  CentreOnScreen(*birthWindow_, frame.value_or(QMargins()));
  birthWindow_->show();
  birthWindow_->raise();
  birthWindow_->activateWindow();
  FlushToServer();
  if (!frame) RecentreOnceFramed(*birthWindow_);
}

void QtPlatform::FlushToServer() { x11::Flush(); }

}  // namespace punitama::qt
