// The Linux program's picture set: every image from the Qt resources built into it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "assets/qt/picture_set.h"
#include "expected_art.h"

namespace punitama::testing {
namespace {

// QPixmap and QIcon need a GUI application; no display is needed for that.
void NeedGuiApplication() {
  // Everything is static because QGuiApplication keeps a reference to argc and uses argv for as
  // long as it lives. The application is created on the first call and never deleted, so each test
  // can call this again.
  static int argc = 3;
  static char arg0[] = "qt_embed_test", arg1[] = "-platform", arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

// Returns the same form as KnownPixel: -1 for clear, otherwise the colour without its alpha byte.
// Any alpha between 0 and 255 is a failure.
std::int64_t Colour(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  if (qAlpha(p) == 0) return -1;
  EXPECT_EQ(qAlpha(p), 255) << "half-transparent pixel at " << x << "," << y;
  return static_cast<std::int64_t>(p & 0xFFFFFF);
}

void ExpectPixels(const QImage& image, const std::vector<KnownPixel>& pixels) {
  for (const KnownPixel& p : pixels) EXPECT_EQ(Colour(image, p.x, p.y), p.rgb) << p.x << "," << p.y;
}

TEST(QtPictureSet, EveryIconLoadsAt32WithItsGroundFrameAndFill) {
  NeedGuiApplication();
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE("EggIcon(" + std::to_string(k) + ")");
    EXPECT_EQ(qt::EggIconPath(k), QStringLiteral(":/punitama/icons/egg_icon_%1.ico").arg(k));
    const QImage image = qt::EggIconImage(k);
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_TRUE(image.hasAlphaChannel());
    ExpectPixels(image, KnownEggIconPixels(k));
    const QIcon icon = qt::EggIcon(k);
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
    // Both sides are brought to one format, so that the comparison is about pixels and not about
    // how each image is stored.
    EXPECT_EQ(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
              image.convertToFormat(QImage::Format_ARGB32));
  }
  SCOPED_TRACE("emblem");
  EXPECT_EQ(qt::EmblemPath(), QStringLiteral(":/punitama/icons/emblem.ico"));
  const QImage emblem = qt::EmblemImage();
  ASSERT_EQ(emblem.size(), QSize(32, 32));
  // The idle egg's samples must hold on the emblem too, so neither the plus nor the stroke may
  // cover any of them, (16,20) included.
  std::vector<KnownPixel> pixels = KnownEggIconPixels(0);
  // One pixel on the upright arm, one on the crossbar, and the corner between them, which must
  // keep the white fill.
  pixels.push_back({20, 11, kPlusRed});
  pixels.push_back({18, 14, kPlusRed});
  pixels.push_back({18, 11, kEggFills[0]});
  ExpectPixels(emblem, pixels);
  int blue = 0;
  // Searches below the plus, whose last row is 16, in the left half of the icon.
  for (int y = 17; y < 32; ++y) {
    for (int x = 0; x <= 16; ++x) blue += Colour(emblem, x, y) == kStrokeBlue;
  }
  EXPECT_GT(blue, 10);
  EXPECT_FALSE(qt::EmblemIcon().isNull());
}

TEST(QtPictureSet, EveryPictureLoadsAt64OnItsBackdrop) {
  NeedGuiApplication();
  for (const PictureRule& rule : kPictureRules) {
    SCOPED_TRACE("Egg(" + std::to_string(rule.index) + ")");
    const QString path =
        QStringLiteral(":/punitama/pictures/egg_%1.gif").arg(rule.index, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(qt::EggPicturePath(rule.index), path);
    const QImage image = qt::EggPictureImage(rule.index);
    ASSERT_EQ(image.size(), QSize(64, 64));
    // One flag for the picture, so a failure is reported once and not for each of 4096 pixels.
    bool opaque = true;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) opaque = opaque && qAlpha(image.pixel(x, y)) == 255;
    }
    EXPECT_TRUE(opaque);
    // QImage::pixel returns alpha in the top byte, which the mask removes before the comparison
    // with a plain colour.
    EXPECT_EQ(DominantBorderColour(64, [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }),
              rule.backdrop);
    const QPixmap pixmap = qt::EggPicture(rule.index);
    EXPECT_EQ(pixmap.size(), QSize(64, 64));
    EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_RGB32),
              image.convertToFormat(QImage::Format_RGB32));
  }
}

}  // namespace
}  // namespace punitama::testing
