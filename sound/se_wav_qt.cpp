// PlayWave on Linux: Qt Multimedia, driven from a thread of its own so that
// reading the file and opening or closing an audio stream never hold up the
// UI thread. The UI thread only resolves the name and posts it. Each call
// reads and decodes the file afresh and plays the samples through a
// QAudioSink of its own; nothing is kept between calls, so a long run never
// grows.

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QWaveDecoder>
#include <algorithm>
#include <atomic>
#include <memory>

#include "sound/se_wav.h"

namespace punitama::SE_WAV {
namespace {

// How long shutting down waits for the sound thread.
constexpr int kDrainMilliseconds = 250;
// How much of a cue the server is asked to hold at once, and how often the
// rest of a longer one is topped up.
constexpr qint64 kBufferMicroseconds = 2'000'000;
constexpr int kFeedMilliseconds = 20;
// The stream is closed this long after a cue's last sample was due, so that
// the server's own latency does not cut off its end.
constexpr int kTailMilliseconds = 150;

// The samples of a WAV file with all of its sound data there, or nothing. A
// cut-off file is not played at all.
bool ReadWave(const QString& path, QAudioFormat& format, QByteArray& samples) {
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
  if (!decoder.open(QIODevice::ReadOnly) || !headerRead || decoder.size() <= 0 ||
      decoder.bytesAvailable() < decoder.size()) {
    return false;
  }
  format = decoder.audioFormat();
  samples = decoder.read(decoder.size());
  return format.isValid() && !samples.isEmpty();
}

// Holds the one cue that may sound; lives on the sound thread. The samples are
// pushed to the server as fast as it takes them: Qt's pulling sink hands over
// too little too late for a short cue and lets it break up.
class CuePlayer : public QObject {
 public:
  CuePlayer() {
    feed_.setInterval(kFeedMilliseconds);
    QObject::connect(&feed_, &QTimer::timeout, this, &CuePlayer::Feed);
    finish_.setSingleShot(true);
    QObject::connect(&finish_, &QTimer::timeout, this, &CuePlayer::Silence);
  }

  // Newest wins: the cue still sounding goes first.
  void Start(const QString& path) {
    Silence();
    QAudioFormat format;
    if (!ReadWave(path, format, samples_)) {
      return;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(format)) {
      return;
    }
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->setBufferSize(std::min<qsizetype>(samples_.size(), format.bytesForDuration(kBufferMicroseconds)));
    output_ = sink_->start();
    if (output_ == nullptr) {
      Silence();
      return;
    }
    written_ = 0;
    started_.start();
    Feed();
    if (written_ < samples_.size()) {
      feed_.start();
    }
  }

  // Closes the stream, so that nothing of this program sounds any more.
  void Silence() {
    feed_.stop();
    finish_.stop();
    output_ = nullptr;
    if (sink_ != nullptr) {
      sink_->stop();
      sink_.reset();
    }
    samples_.clear();
  }

  static void ShutDownAtExit();

 private:
  void Feed() {
    while (output_ != nullptr && written_ < samples_.size()) {
      const qsizetype room = std::min<qsizetype>(sink_->bytesFree(), samples_.size() - written_);
      if (room <= 0) {
        return;
      }
      const qint64 taken = output_->write(samples_.constData() + written_, room);
      if (taken <= 0) {
        return;
      }
      written_ += taken;
    }
    if (output_ == nullptr) {
      return;
    }
    // All handed over: the stream is let go of once the server has played it,
    // so an idle game keeps no stream open.
    feed_.stop();
    const qint64 lasts = sink_->format().durationForBytes(static_cast<qint32>(samples_.size())) / 1000;
    finish_.start(static_cast<int>(std::max<qint64>(0, lasts - started_.elapsed())) + kTailMilliseconds);
  }

  std::unique_ptr<QAudioSink> sink_;
  QIODevice* output_ = nullptr;  // the sink's
  QByteArray samples_;
  qsizetype written_ = 0;
  QElapsedTimer started_;
  QTimer feed_{this};  // children, so they move to the sound thread with their player
  QTimer finish_{this};
};

QThread* soundThread = nullptr;
CuePlayer* player = nullptr;
std::atomic<bool> shutDown{false};

void CuePlayer::ShutDownAtExit() {
  if (player == nullptr || shutDown.exchange(true)) {
    return;
  }
  QMetaObject::invokeMethod(
      player, [] { player->Silence(); }, Qt::BlockingQueuedConnection);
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
