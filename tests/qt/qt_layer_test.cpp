// The Qt layer's translations and the birth window as built, without a
// desktop: keys to virtual-key codes, where the off-screen window goes, and
// every control of TanjyouForm in pixels, fonts and colours.

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMargins>
#include <QScreen>
#include <QTest>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pet/hatch_outcome.h"
#include "ui/main_form.h"
#include "ui/off_screen.h"
#include "ui/qt/qt_platform.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/tanjyou_form.h"

using punitama::kOffScreenMargin;
using punitama::qt::TanjyouForm;

namespace {

// X keysyms as a keyboard mapping lists them for one key.
constexpr std::uint32_t kXk1 = 0x31;
// Keysyms of this range equal the character codes, so 0x32 is the digit 2.
constexpr std::uint32_t kXk2 = 0x32;
constexpr std::uint32_t kXkExclam = 0x21;
constexpr std::uint32_t kXkAt = 0x40;
constexpr std::uint32_t kXkQuoteDbl = 0x22;
// The keypad has keysyms of its own, one for the navigation key and one for the digit, both far
// from 0x31 and 0x32.
constexpr std::uint32_t kXkKpEnd = 0xff9c;
constexpr std::uint32_t kXkKp1 = 0xffb1;
constexpr std::uint32_t kXkKpDown = 0xff99;
constexpr std::uint32_t kXkKp2 = 0xffb2;

}  // namespace

using KeySyms = std::vector<std::uint32_t>;
// Lets a test data column hold the list. The macro has to stand at global scope, and its argument
// must be a single name, hence the alias outside the unnamed namespace.
Q_DECLARE_METATYPE(KeySyms)

class QtLayerTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs a _data function first and then the slot of the same name once per row. Values
  // are streamed in the order of the columns, and QFETCH finds them by column name and type.
  void VirtualKeys_data() {
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<KeySyms>("keySyms");
    QTest::addColumn<int>("expected");
    // Qt reports a letter key by its capital whatever Shift or Caps Lock do.
    QTest::newRow("z") << int(Qt::Key_Z) << false << KeySyms{} << 90;
    QTest::newRow("x") << int(Qt::Key_X) << false << KeySyms{} << 88;
    // 97 is the virtual key of keypad 1 but also the character code of a small "a", so a letter
    // passed on as its lower-case code would act as a keypad key.
    QTest::newRow("A is 65, never the keypad's 97") << int(Qt::Key_A) << false << KeySyms{} << 65;
    QTest::newRow("B is 66, never the keypad's 98") << int(Qt::Key_B) << false << KeySyms{} << 66;
    QTest::newRow("main-row 1") << int(Qt::Key_1) << false << KeySyms{kXk1, kXkExclam} << 49;
    // With Shift held Qt reports the character, not the digit, so the digit must come from the
    // keysyms: 0x31 in the list gives 49.
    QTest::newRow("Shift+1 (!)") << int(Qt::Key_Exclam) << false << KeySyms{kXk1, kXkExclam} << 49;
    QTest::newRow("Shift+2 (@)") << int(Qt::Key_At) << false << KeySyms{kXk2, kXkAt} << 50;
    // The same key carries a different shifted character here, yet 0x32 in its list still gives
    // 50. A fixed table of shifted characters would not serve both layouts.
    QTest::newRow("Shift+2 on a Japanese layout (\")")
        << int(Qt::Key_QuoteDbl) << false << KeySyms{kXk2, kXkQuoteDbl} << 50;
    // Only the keypad flag separates this from the main row: the same Qt::Key_1 gives 97 instead
    // of 49.
    QTest::newRow("keypad 1") << int(Qt::Key_1) << true << KeySyms{} << 97;
    QTest::newRow("keypad 2") << int(Qt::Key_2) << true << KeySyms{} << 98;
    QTest::newRow("keypad 1 with Num Lock off (End)") << int(Qt::Key_End) << true << KeySyms{} << 0;
    QTest::newRow("keypad 2 with Num Lock off (Down)") << int(Qt::Key_Down) << true << KeySyms{} << 0;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << false << KeySyms{} << 27;
    QTest::newRow("F4") << int(Qt::Key_F4) << false << KeySyms{} << 0;
    QTest::newRow("Alt") << int(Qt::Key_Alt) << false << KeySyms{} << 0;
    // The list holds no digit, so the character alone must not be taken for Shift+1.
    QTest::newRow("! of a key without a digit") << int(Qt::Key_Exclam) << false << KeySyms{kXkExclam} << 0;
  }

  void VirtualKeys() {
    QFETCH(int, qtKey);
    QFETCH(bool, keypad);
    QFETCH(KeySyms, keySyms);
    QFETCH(int, expected);
    // Both sides are made int because QCOMPARE wants matching types.
    QCOMPARE(int(punitama::qt::VirtualKeyFromQt(qtKey, keypad, keySyms)), expected);
  }

  // The keypad's own keysyms never stand for a main-row digit.
  void KeypadKeySymsAreNotDigits_data() {
    QTest::addColumn<KeySyms>("keySyms");
    QTest::newRow("KP_End/KP_1") << KeySyms{kXkKpEnd, kXkKp1};
    QTest::newRow("KP_Down/KP_2") << KeySyms{kXkKpDown, kXkKp2};
  }

  void KeypadKeySymsAreNotDigits() {
    QFETCH(KeySyms, keySyms);
    // The keypad flag is false and End has no code of its own, so a result other than 0 could only
    // come from misreading the keysyms.
    QCOMPARE(int(punitama::qt::VirtualKeyFromQt(Qt::Key_End, false, keySyms)), 0);
  }

  void CloseKey_data() {
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Alt+F4") << int(Qt::Key_F4) << int(Qt::AltModifier) << true;
    // Further modifiers do not matter: Alt has to be among those held, not the only one.
    QTest::newRow("Alt+Shift+F4") << int(Qt::Key_F4) << int(Qt::AltModifier | Qt::ShiftModifier) << true;
    QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier) << false;
    QTest::newRow("Alt+F3") << int(Qt::Key_F3) << int(Qt::AltModifier) << false;
    QTest::newRow("Alt+Esc") << int(Qt::Key_Escape) << int(Qt::AltModifier) << false;
  }

  void CloseKey() {
    QFETCH(int, qtKey);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);
    const QKeyEvent event(QEvent::KeyPress, qtKey, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(punitama::qt::IsCloseKey(event), closes);
  }

  void OffScreen_data() {
    QTest::addColumn<QRect>("asked");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("expected");
    // At 96 dpi a pixel is 15 twips, so -5000 twips comes to -333 with the fraction dropped.
    const QRect load(-333, -333, 1, 1);  // -5000 twips each way, as small as X allows
    const QRect single(0, 0, 1024, 768);
    QTest::newRow("one screen: where asked") << load << QList<QRect>{single} << load;
    // The left monitor spans x = -333 but starts at y = 0, so the point at y = -333 is on no
    // screen and need not move.
    QTest::newRow("a monitor left of the primary, below the place: where asked")
        << load << QList<QRect>{QRect(-1280, 0, 1280, 1024), QRect(0, 0, 1920, 1080)} << load;
    // This monitor covers y from -400 to 623 and so contains the point. The new place is counted
    // from the top left corner of all screens together, (-1280, -400), less the window's size and
    // the margin.
    QTest::newRow("a monitor that shows the place: beyond the virtual screen")
        << load << QList<QRect>{QRect(-1280, -400, 1280, 1024), QRect(0, 0, 1920, 1080)}
        << QRect(-1280 - 1 - kOffScreenMargin, -400 - 1 - kOffScreenMargin, 1, 1);
    // From (-40, -30) a window of 84 by 49 reaches x = 43 and y = 18, which is on the screen. It
    // has to go back by its full width and height, not just by the margin.
    QTest::newRow("a bigger window reaching onto the screen: its own size beyond the corner")
        << QRect(-40, -30, 84, 49) << QList<QRect>{single}
        << QRect(-84 - kOffScreenMargin, -49 - kOffScreenMargin, 84, 49);
  }

  void OffScreen() {
    QFETCH(QRect, asked);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, expected);
    const std::vector<QRect> list(screens.begin(), screens.end());
    const QRect place = punitama::qt::OffScreenPlace(asked, list);
    QCOMPARE(place, expected);
    // Holds whatever the expected column says: the chosen place may not touch a listed screen.
    for (const QRect& screen : list) QVERIFY(!screen.intersects(place));
  }

  // Rectangles are x, y, width and height within the form. Neighbours may share a pixel: Label1
  // covers x from 88 to 128, and Label2 begins at 128.
  void BirthWindowGeometry_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("Shape1") << "Shape1" << QRect(1, 8, 81, 81);
    QTest::newRow("Image1") << "Image1" << QRect(9, 16, 64, 64);
    QTest::newRow("Label1") << "Label1" << QRect(88, 16, 41, 17);
    QTest::newRow("Label2") << "Label2" << QRect(128, 16, 185, 25);
    QTest::newRow("Label3") << "Label3" << QRect(88, 40, 225, 49);
  }

  void BirthWindowGeometry() {
    QFETCH(QString, control);
    QFETCH(QRect, pixels);
    TanjyouForm form([] {});
    QCOMPARE(form.size(), QSize(325, 101));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(Control(form, control).geometry(), pixels);
  }

  void BirthWindowFonts_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");
    QTest::newRow("Label1") << "Label1" << 9.0 << false << false;
    QTest::newRow("Label2") << "Label2" << 12.0 << true << true;
    // At 96 dpi 9.75 points are exactly 13 pixels (9.75 * 96 / 72), the size the comment fitting
    // test relies on.
    QTest::newRow("Label3") << "Label3" << 9.75 << true << false;
  }

  void BirthWindowFonts() {
    QFETCH(QString, control);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, underline);
    TanjyouForm form([] {});
    const QFont font = Control(form, control).font();
    QCOMPARE(font.pointSizeF(), points);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.underline(), underline);
    const QStringList families = font.families();
    // Checked before the indexing below; a failed QVERIFY leaves the function.
    QVERIFY(families.size() >= 2);
    QCOMPARE(families[0], QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(families[1], QStringLiteral("IPAPGothic"));
    // Where the design's face is missing, the metric-compatible one is used.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("IPAPGothic"));
  }

  void BirthWindowColoursAndBorders() {
    TanjyouForm form([] {});
    QCOMPARE(form.palette().color(QPalette::Window), QColor(255, 255, 255));
    QVERIFY(form.autoFillBackground());
    QCOMPARE(form.windowTitle(), QStringLiteral("誕生！"));
    QCOMPARE(form.Label1().text(), QStringLiteral("命名！"));
    QCOMPARE(form.Label2().palette().color(QPalette::WindowText), QColor(0, 0, 192));
    // Label1 and Label2 let the white through; Label3 is opaque in the face colour.
    QVERIFY(!form.Label1().autoFillBackground());
    // A child widget fills itself with its palette's Window colour only when this flag is on. With
    // it off, the form's white stays visible behind the text.
    QVERIFY(!form.Label2().autoFillBackground());
    QVERIFY(form.Label3().autoFillBackground());
    // The face colour is not pinned to a value; it only has to differ from the form's white.
    QVERIFY(form.Label3().palette().color(QPalette::Window) != QColor(255, 255, 255));
    QVERIFY(form.Label3().wordWrap());
    QCOMPARE(form.Label3().frameShape(), QFrame::Box);
    QCOMPARE(form.Label3().frameShadow(), QFrame::Plain);
    QCOMPARE(form.Label3().lineWidth(), 1);
    QVERIFY(!form.Label1().wordWrap());
    QCOMPARE(form.Label1().frameShape(), QFrame::NoFrame);
  }

  // The frame the window manager gives, not only the client area, lands in
  // the middle of the screen.
  void CentredWithItsFrame_data() {
    // QMargins takes left, top, right and bottom. With the openbox row the whole window is 1 + 325
    // + 1 = 327 wide and 20 + 101 + 1 = 122 high.
    QTest::addColumn<QMargins>("frame");
    QTest::newRow("no frame known") << QMargins();
    QTest::newRow("openbox: 1 px border, 20 px title") << QMargins(1, 20, 1, 1);
    QTest::newRow("xfwm4: 5 px border, 29 px title") << QMargins(5, 29, 5, 5);
    // The lopsided case shows whether the frame is counted at all: 40 pixels below make the whole
    // 141 high, so the client area must sit 20 pixels higher than if centred alone.
    QTest::newRow("a frame on one side only") << QMargins(0, 0, 0, 40);
  }

  void CentredWithItsFrame() {
    QFETCH(QMargins, frame);
    TanjyouForm form([] {});
    punitama::qt::CentreOnScreen(form, frame);
    const QRect client = form.geometry();
    // Centring may move the form but not change its size.
    QCOMPARE(client.size(), QSize(325, 101));
    const QRect whole = client.marginsAdded(frame);
    // The middle of the full screen geometry, not of the area left free by panels.
    const QPoint middle = QGuiApplication::primaryScreen()->geometry().center();
    // An odd frame size leaves half a pixel either way.
    QVERIFY2(std::abs(whole.center().x() - middle.x()) <= 1 && std::abs(whole.center().y() - middle.y()) <= 1,
             qPrintable(QStringLiteral("frame at %1,%2 %3x%4, screen centre %5,%6")
                            .arg(whole.x())
                            .arg(whole.y())
                            .arg(whole.width())
                            .arg(whole.height())
                            .arg(middle.x())
                            .arg(middle.y())));
  }

  // Every comment fits Label3 when wrapped, the longest included.
  void EveryCommentFitsLabel3() {
    TanjyouForm form([] {});
    QLabel& label = form.Label3();
    // Settles the font size first, since measurements with another size would say nothing about
    // the real label.
    QCOMPARE(QFontInfo(label.font()).pixelSize(), 13);
    // The area within the one-pixel frame: 225 by 49 leaves 223 by 47 for the text.
    const QRect inside = label.contentsRect();
    const QFontMetrics metrics(label.font());
    for (const auto& outcome : punitama::HatchOutcomes()) {
      const QString comment = punitama::qt::FromU16(outcome.Comment);
      // The text is wrapped at the given width, but the result may be larger than the rectangle
      // passed in: higher with too many lines, wider with a piece that cannot be broken. That is
      // why both dimensions are checked.
      const QRect needed =
          metrics.boundingRect(inside, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, comment);
      QVERIFY2(needed.height() <= inside.height() && needed.width() <= inside.width(),
               qPrintable(QStringLiteral("outcome %1 needs %2x%3 px in %4x%5: %6")
                              .arg(outcome.Index)
                              .arg(needed.width())
                              .arg(needed.height())
                              .arg(inside.width())
                              .arg(inside.height())
                              .arg(comment)));
    }
  }

 private:
  // Maps a data row's name to the form's control. A name that matches none of the four comparisons
  // gives Label3, so new rows must be spelt exactly. The reference belongs to the form and is
  // valid only as long as the form lives.
  static QWidget& Control(TanjyouForm& form, const QString& name) {
    if (name == QLatin1String("Shape1")) return form.Shape1();
    if (name == QLatin1String("Image1")) return form.Image1();
    if (name == QLatin1String("Label1")) return form.Label1();
    if (name == QLatin1String("Label2")) return form.Label2();
    return form.Label3();
  }
};

// Sets up the application object before the slots run, which widgets, fonts and screens depend on.
// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(QtLayerTest)
#include "qt_layer_test.moc"
