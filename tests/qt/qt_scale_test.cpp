// The birth window as drawn at one display scale, the one this run was
// started with (QT_SCALE_FACTOR, or Xft.dpi on an X server);
// PUNITAMA_EXPECT_SCALE says which it must be. Everything in proportion,
// texts at that scale's size and inside their labels, and the picture made of
// whole device pixels, centred and never smoothed.

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <cmath>
#include <cstdlib>

#include "assets/qt/picture_set.h"
#include "pet/hatch_outcome.h"
#include "ui/form_design.h"
#include "ui/qt/tanjyou_form.h"

using punitama::qt::TanjyouForm;
namespace design = punitama::TanjyouFormDesign;

namespace {

QString FromU16(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

double ExpectedScale() {
  const char* wanted = std::getenv("PUNITAMA_EXPECT_SCALE");
  return wanted != nullptr ? std::atof(wanted) : 0.0;
}

}  // namespace

class QtScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void ScaleIsTheOneAskedFor() {
    TanjyouForm form([] {});
    if (ExpectedScale() == 0.0) QSKIP("PUNITAMA_EXPECT_SCALE not set");
    QCOMPARE(form.devicePixelRatioF(), ExpectedScale());
  }

  // Texts at the scale's size, each inside its label, and not on top of one
  // another: "命名！" ends before the name, the name's line above the comment.
  void TextsAtTheScalesSizeInsideTheirLabels() {
    TanjyouForm form([] {});
    const qreal ratio = form.devicePixelRatioF();
    const int dpi = qRound(punitama::kBaseDpi * ratio);
    struct Case {
      QLabel* label;
      double points;
    };
    for (const Case& c : {Case{&form.Label1(), design::Label1Font.PointSize},
                          Case{&form.Label2(), design::Label2Font.PointSize},
                          Case{&form.Label3(), design::Label3Font.PointSize}}) {
      const double devicePixels = QFontInfo(c.label->font()).pixelSize() * ratio;
      QVERIFY2(std::abs(devicePixels - punitama::PointsToPixels(c.points, dpi)) <= 1.0 * ratio,
               qPrintable(QStringLiteral("%1 pt drawn %2 device px high at %3 dpi")
                              .arg(c.points)
                              .arg(devicePixels)
                              .arg(dpi)));
    }
    const QFontMetrics fixed(form.Label1().font());
    QVERIFY(fixed.horizontalAdvance(form.Label1().text()) <= form.Label1().width());
    QVERIFY(form.Label1().x() + fixed.horizontalAdvance(form.Label1().text()) <= form.Label2().x());
    const QFontMetrics name(form.Label2().font());
    const QFontMetrics comment(form.Label3().font());
    const QRect inside = form.Label3().contentsRect();
    for (const auto& outcome : punitama::HatchOutcomes()) {
      const QString creature = FromU16(outcome.CreatureName);
      QVERIFY2(name.horizontalAdvance(creature) <= form.Label2().width(), qPrintable(creature));
      QVERIFY(form.Label2().y() + name.height() <= form.Label3().y());
      const QRect needed = comment.boundingRect(inside, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                                FromU16(outcome.Comment));
      QVERIFY2(needed.width() <= inside.width() && needed.height() <= inside.height(),
               qPrintable(FromU16(outcome.Comment)));
    }
  }

  void PictureIsWholeDevicePixelsCentredInItsBox_data() {
    QTest::addColumn<int>("index");
    // Pictures whose backdrop is not the form's white, so their edges show.
    QTest::newRow("Egg(0)") << 0;
    QTest::newRow("Egg(7), soft edges") << 7;
    QTest::newRow("Egg(19)") << 19;
  }

  void PictureIsWholeDevicePixelsCentredInItsBox() {
    QFETCH(int, index);
    TanjyouForm form([] {});
    form.ShowEgg(index);
    const qreal ratio = form.devicePixelRatioF();
    const int scale = punitama::PicturePixelScale(qRound(punitama::kBaseDpi * ratio));
    const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.width(), qRound(form.width() * ratio));
    const QImage picture = punitama::qt::EggPicture(index).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(64, 64));

    // The box in device pixels, and where the picture lies in it: the pixels
    // that are not the form's white.
    const QRect box(QPoint(qRound(form.Image1().x() * ratio), qRound(form.Image1().y() * ratio)),
                    QPoint(qRound((form.Image1().x() + form.Image1().width()) * ratio) - 1,
                           qRound((form.Image1().y() + form.Image1().height()) * ratio) - 1));
    const QRgb white = qRgb(255, 255, 255);
    QRect found;
    for (int y = box.top() - 2; y <= box.bottom() + 2; ++y) {
      for (int x = box.left() - 2; x <= box.right() + 2; ++x) {
        if (shot.pixel(x, y) != white) found |= QRect(x, y, 1, 1);
      }
    }
    QCOMPARE(found.size(), QSize(64 * scale, 64 * scale));
    QVERIFY2(box.contains(found), "the picture spills out of its box");
    QVERIFY(std::abs((found.left() - box.left()) - (box.right() - found.right())) <= 1);
    QVERIFY(std::abs((found.top() - box.top()) - (box.bottom() - found.bottom())) <= 1);
    int wrong = 0;
    for (int y = 0; y < 64 * scale; ++y) {
      for (int x = 0; x < 64 * scale; ++x) {
        if (shot.pixel(found.left() + x, found.top() + y) != picture.pixel(x / scale, y / scale)) ++wrong;
      }
    }
    QVERIFY2(wrong == 0,
             qPrintable(QStringLiteral("%1 device pixels are not their picture pixel's colour").arg(wrong)));
  }
};

QTEST_MAIN(QtScaleTest)
#include "qt_scale_test.moc"
