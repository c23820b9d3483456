// PlayWave on Linux: Qt Multimedia's QSoundEffect, driven from a thread of its
// own so that reading the file and opening or closing an audio stream never
// hold up the UI thread. The UI thread only resolves the name and posts it.

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QObject>
#include <QSoundEffect>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWaveDecoder>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "sound/se_wav.h"

namespace punitama::SE_WAV {
namespace {

// How long shutting down waits for a file still being read.
constexpr int kDrainMilliseconds = 250;

// Whether the file is a WAV file with all of its sound data there. Qt's sample
// loader waits for ever for the rest of a cut-off file, and while it waits no
// other cue can be let go of, so such a file never reaches it.
bool IsWholeWave(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return false;
  }
  QByteArray bytes = file.readAll();  // a cue is small
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QWaveDecoder decoder(&buffer);
  bool headerRead = false;
  QObject::connect(&decoder, &QWaveDecoder::formatKnown, [&headerRead] { headerRead = true; });
  // The decoder reads the header while it opens.
  if (!decoder.open(QIODevice::ReadOnly)) {
    return false;
  }
  return headerRead && decoder.size() > 0 && decoder.bytesAvailable() >= decoder.size();
}

// Holds the one cue that may sound; lives on the sound thread.
class CuePlayer : public QObject {
 public:
  // Newest wins: the cue still sounding goes first.
  void Start(const QString& path) {
    delete current_;
    current_ = nullptr;
    if (!IsWholeWave(path)) {
      return;
    }
    current_ = new QSoundEffect(this);
    // Qt's sample cache keeps the first reading of a URL, a failed one too,
    // while anyone still holds it; a URL of its own for every call makes each
    // call read the file as it is now. The query never reaches the file name.
    QUrl url = QUrl::fromLocalFile(path);
    url.setQuery(QString::number(++calls_));
    current_->setSource(url);
    current_->play();
    static std::once_flag exitHook;
    // Registered only now, after Qt's sample cache exists, so it runs before
    // the cache is torn down at exit.
    std::call_once(exitHook, [] { std::atexit(ShutDownAtExit); });
  }

  // Lets a file still being read finish (Qt's sample cache cannot be torn
  // down mid-read), then silences the cue.
  void Stop() {
    if (current_ != nullptr && current_->status() == QSoundEffect::Loading) {
      QEventLoop wait;
      QObject::connect(current_, &QSoundEffect::statusChanged, &wait, &QEventLoop::quit);
      QTimer::singleShot(kDrainMilliseconds, &wait, &QEventLoop::quit);
      wait.exec();
    }
    delete current_;
    current_ = nullptr;
  }

  static void ShutDownAtExit();

 private:
  QSoundEffect* current_ = nullptr;
  quint64 calls_ = 0;
};

QThread* soundThread = nullptr;
CuePlayer* player = nullptr;
std::atomic<bool> shutDown{false};

void CuePlayer::ShutDownAtExit() {
  if (player == nullptr || shutDown.exchange(true)) {
    return;
  }
  QMetaObject::invokeMethod(player, [] { player->Stop(); }, Qt::BlockingQueuedConnection);
  soundThread->quit();
  soundThread->wait(kDrainMilliseconds);
}

// Qt Multimedia reports a missing device, server or file on stderr, mostly in
// the default category. Those reports are dropped; every other message goes
// on to the handler that was there before.
QtMessageHandler previousHandler = nullptr;  // Qt hands back its default one if none was set

bool IsSoundReport(const QMessageLogContext& context, const QString& message) {
  const QLatin1StringView category(context.category != nullptr ? context.category : "");
  if (category.startsWith(QLatin1StringView("qt.multimedia"))) {
    return true;
  }
  // Everything said on the sound thread or Qt's sample loader comes from the sound backend.
  const QThread* thread = QThread::currentThread();
  if (thread == soundThread || thread->objectName() == QLatin1StringView("QSampleCache::LoadingThread")) {
    return true;
  }
  static const QLatin1StringView kPrefixes[] = {
      QLatin1StringView("PulseAudioService"), QLatin1StringView("QPulseAudio"),
      QLatin1StringView("QSoundEffect"),      QLatin1StringView("QAudioSink"),
      QLatin1StringView("QSampleCache"),      QLatin1StringView("No audio device detected"),
      QLatin1StringView("QWaveDecoder"),
  };
  for (const QLatin1StringView prefix : kPrefixes) {
    if (message.startsWith(prefix)) {
      return true;
    }
  }
  return false;
}

void FilterSoundReports(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg && IsSoundReport(context, message)) {
    return;
  }
  if (previousHandler != nullptr) {
    previousHandler(type, context, message);
  }
}

void StartSoundThread() {
  previousHandler = qInstallMessageHandler(FilterSoundReports);
  soundThread = new QThread;
  soundThread->setObjectName(QStringLiteral("punitama sound"));
  player = new CuePlayer;
  player->moveToThread(soundThread);
  soundThread->start();
  qAddPostRoutine(CuePlayer::ShutDownAtExit);
}

}  // namespace

void PlayWave(std::u16string& fileName) {
  try {
    if (QCoreApplication::instance() == nullptr || shutDown.load()) {
      return;
    }
    if (soundThread == nullptr) {
      StartSoundThread();
    }
    // Resolved now, against the working directory of this moment.
    QString path = QDir::current().absoluteFilePath(
        QString::fromUtf16(fileName.data(), static_cast<qsizetype>(fileName.size())));
    QMetaObject::invokeMethod(
        player, [path = std::move(path)] { player->Start(path); }, Qt::QueuedConnection);
  } catch (...) {
    // A cue that cannot be started is simply not heard.
  }
}

}  // namespace punitama::SE_WAV
