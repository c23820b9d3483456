#include "assets/qt/picture_set.h"

#include <QByteArray>
#include <QFile>

namespace punitama::qt {
namespace {

// Qt's ICO reader ignores the 1-bit mask of a 24-bit icon and shows the transparent
// ground as opaque black, so the mask is applied here: in our single-image layout it
// is the last 128 bytes, 4 per row, bottom row first, leftmost pixel in the top bit.
QImage LoadIcon(const QString& path) {
  QImage image(path);
  QFile file(path);
  if (image.size() != QSize(32, 32) || !file.open(QIODevice::ReadOnly)) return image;
  const QByteArray bytes = file.readAll();
  constexpr qsizetype kFileSize = 3262;
  constexpr qsizetype kMask = kFileSize - 128;
  if (bytes.size() != kFileSize) return image;
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < 32; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(bytes.constData() + kMask + (31 - y) * 4);
    auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < 32; ++x) {
      if ((row[x / 8] >> (7 - x % 8)) & 1) pixels[x] = qRgba(0, 0, 0, 0);
    }
  }
  return image;
}

}  // namespace

QString EmblemPath() { return QStringLiteral(":/punitama/icons/emblem.ico"); }

QString EggIconPath(int k) { return QStringLiteral(":/punitama/icons/egg_icon_%1.ico").arg(k); }

QString EggPicturePath(int i) {
  return QStringLiteral(":/punitama/pictures/egg_%1.gif").arg(i, 2, 10, QLatin1Char('0'));
}

QImage EmblemImage() { return LoadIcon(EmblemPath()); }

QImage EggIconImage(int k) { return LoadIcon(EggIconPath(k)); }

QImage EggPictureImage(int i) { return QImage(EggPicturePath(i)); }

QIcon EmblemIcon() { return QIcon(QPixmap::fromImage(EmblemImage())); }

QIcon EggIcon(int k) { return QIcon(QPixmap::fromImage(EggIconImage(k))); }

QPixmap EggPicture(int i) { return QPixmap::fromImage(EggPictureImage(i)); }

}  // namespace punitama::qt
