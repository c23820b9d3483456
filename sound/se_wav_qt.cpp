// PlayWave on Linux: Qt Multimedia, driven from a thread of its own so that
// reading the file and opening or closing an audio stream never hold up the
// UI thread. The UI thread only resolves the name and posts it. Each call
// reads and decodes the file afresh and plays the samples through one
// QAudioSink; nothing is cached between calls, so a long run never grows.

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QWaveDecoder>
#include <atomic>
#include <memory>

#include "sound/se_wav.h"

namespace punitama::SE_WAV {
namespace {

// How long shutting down waits for the sound thread.
constexpr int kDrainMilliseconds = 250;
// The server still holds this much of a cue when the sink has handed over its
// last sample; the stream is closed only after that has sounded.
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

// Holds the one cue that may sound; lives on the sound thread.
class CuePlayer : public QObject {
 public:
  // Newest wins: the cue still sounding goes first.
  void Start(const QString& path) {
    Silence();
    QAudioFormat format;
    QByteArray samples;
    if (!ReadWave(path, format, samples)) {
      return;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(format)) {
      return;
    }
    if (sink_ == nullptr || sink_->format() != format) {
      sink_.reset(new QAudioSink(device, format));
      QObject::connect(sink_.get(), &QAudioSink::stateChanged, this, &CuePlayer::StateChanged);
    }
    samples_.close();
    samples_.setData(samples);
    samples_.open(QIODevice::ReadOnly);
    ++generation_;
    sink_->start(&samples_);
  }

  // Closes the stream, so that nothing of this program sounds any more.
  void Silence() {
    if (sink_ != nullptr && sink_->state() != QAudio::StoppedState) {
      sink_->stop();
    }
  }

  void ShutDown() {
    Silence();
    sink_.reset();
  }

  static void ShutDownAtExit();

 private:
  // The last sample handed over: once the server has played what it holds,
  // the stream is let go of, so an idle game keeps no stream open.
  void StateChanged(QAudio::State state) {
    if (state != QAudio::IdleState) {
      return;
    }
    const quint64 generation = generation_;
    const int held = static_cast<int>(sink_->format().durationForBytes(
                         static_cast<qint32>(sink_->bufferSize())) / 1000);
    QTimer::singleShot(held + kTailMilliseconds, this, [this, generation] {
      if (generation == generation_ && sink_ != nullptr && sink_->state() == QAudio::IdleState) {
        sink_->stop();
      }
    });
  }

  std::unique_ptr<QAudioSink> sink_;
  QBuffer samples_{this};  // a child, so it moves to the sound thread with its player
  quint64 generation_ = 0;
};

QThread* soundThread = nullptr;
CuePlayer* player = nullptr;
std::atomic<bool> shutDown{false};

void CuePlayer::ShutDownAtExit() {
  if (player == nullptr || shutDown.exchange(true)) {
    return;
  }
  QMetaObject::invokeMethod(player, [] { player->ShutDown(); }, Qt::BlockingQueuedConnection);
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
