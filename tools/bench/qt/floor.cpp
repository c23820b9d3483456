// The least a taskbar pet can be with Qt 6 Widgets on xcb: one window with a
// caption and two 32 x 32 icons swapped on a timer (each swap flushed to the X
// server, as a taskbar must see it), a caption change on any key, Esc to quit.
// Like the game it plays cue 4 before the caption changes and cue 1 on a
// request (a 2 % chance each tick), through the game's own PlayWave, so the
// benchmark measures the game's own cost against it.
//
// punitama-floor [--tick-ms N] [--silent]   (N defaults to 1000; --silent plays nothing)

#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "sound/se_wav.h"

namespace {

bool silent = false;

void Play(const char16_t* name) {
  if (silent) return;
  std::u16string fileName = name;
  punitama::SE_WAV::PlayWave(fileName);
}

QIcon MakeIcon(const QColor& fill) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setBrush(fill);
  painter.setPen(Qt::black);
  painter.drawEllipse(6, 2, 20, 28);
  return QIcon(pixmap);
}

void FlushToServer() {
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) xcb_flush(x11->connection());
}

class FloorWindow : public QWidget {
 public:
  FloorWindow() {
    setWindowTitle(QStringLiteral(u"【ぷにたま】"));
    setFixedSize(1, 1);
    move(-333, -333);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) _exit(0);
    other_ = !other_;
    Play(u"ptsound4.wav");
    setWindowTitle(other_ ? QStringLiteral(u"：あたためる") : QStringLiteral(u"【ぷにたま】"));
  }

 private:
  bool other_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  int tickMs = 1000;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--tick-ms") == 0) tickMs = std::atoi(argv[i + 1]);
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--silent") == 0) silent = true;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  const QIcon icons[2] = {MakeIcon(QColor(255, 250, 230)), MakeIcon(QColor(250, 200, 120))};
  FloorWindow window;
  window.setWindowIcon(icons[0]);
  int phase = 0;
  std::minstd_rand requests;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    phase ^= 1;
    window.setWindowIcon(icons[phase]);
    FlushToServer();
    if (requests() % 50 == 0) Play(u"ptsound1.wav");
  });
  timer.start(tickMs);
  window.show();
  return QApplication::exec();
}
