#include "ui/qt/launcher_badge.h"

#include <sys/stat.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QVariantMap>
#include <utility>

namespace punitama::qt {

namespace {

constexpr auto kInterface = "com.canonical.Unity.LauncherEntry";
constexpr auto kPath = "/com/canonical/unity/launcherentry/punitama";
constexpr auto kConnectionName = "punitama-launcher-badge";
// How long a game that is ending waits for the bus to take the clear.
constexpr int kClearWaitMs = 500;

}  // namespace

QString SessionBusAddress() {
  QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  if (!address.isEmpty()) return address;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) return {};
  const QByteArray socket = QFile::encodeName(runtime + QStringLiteral("/bus"));
  struct stat info = {};
  if (::stat(socket.constData(), &info) != 0 || !S_ISSOCK(info.st_mode)) return {};
  // Addresses leave only [-0-9A-Za-z_/.*] unescaped.
  return QStringLiteral("unix:path=") + QString::fromLatin1(socket.toPercentEncoding("/*", "~"));
}

LauncherBadge::LauncherBadge(std::string_view desktopEntry, QString busAddress)
    : appUri_(QStringLiteral("application://") +
              QString::fromUtf8(desktopEntry.data(), static_cast<qsizetype>(desktopEntry.size())) +
              QStringLiteral(".desktop")),
      busAddress_(std::move(busAddress)) {}

LauncherBadge::~LauncherBadge() {
  ClearNow();
  if (connected_) QDBusConnection::disconnectFromBus(QString::fromLatin1(kConnectionName));
}

void LauncherBadge::Show(int count) {
  if (count == shown_) return;
  if (Send(count)) shown_ = count;
}

void LauncherBadge::ClearNow() {
  if (shown_ == 0) return;
  Show(0);
  // The bus passes on a connection's messages in order: once it answers a
  // ping sent after the clear, it has passed the clear on.
  QDBusConnection(QString::fromLatin1(kConnectionName))
      .call(QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")),
            QDBus::Block, kClearWaitMs);
}

bool LauncherBadge::Send(int count) {
  if (failed_ || busAddress_.isEmpty()) return false;
  const QString name = QString::fromLatin1(kConnectionName);
  if (!connected_) {
    // Only once something is to be shown: a game whose player never selects
    // a command never meets the bus.
    connected_ = QDBusConnection::connectToBus(busAddress_, name).isConnected();
    if (!connected_) {
      QDBusConnection::disconnectFromBus(name);
      failed_ = true;
      return false;
    }
  }
  QDBusMessage update = QDBusMessage::createSignal(QString::fromLatin1(kPath),
                                                   QString::fromLatin1(kInterface), QStringLiteral("Update"));
  update << appUri_
         << QVariantMap{{QStringLiteral("count"), QVariant::fromValue(static_cast<qint64>(count))},
                        {QStringLiteral("count-visible"), count > 0}};
  return QDBusConnection(name).send(update);
}

}  // namespace punitama::qt
