#include "ui/qt/tanjyou_form.h"

#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QPainter>
#include <QStringList>
#include <cmath>

#include "assets/qt/picture_set.h"
#include "ui/qt/qt_text.h"

namespace punitama::qt {

namespace {

// The design's family first; where it is missing, the metric-compatible IPA
// P Gothic, then Noto's Japanese face.
QFont DesignFont(const FontDesign& design) {
  QFont font;
  font.setFamilies(
      {FromU16(design.Family), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
  font.setPointSizeF(design.PointSize);
  font.setBold(design.Bold);
  font.setUnderline(design.Underline);
  return font;
}

QColor Rgb(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

// Image1: shows its picture unscaled at 100 %; at other scales each picture
// pixel becomes a square of whole device pixels, as many as fit the box (one
// up to 175 %, two at 200 %), centred on the form's white and never smoothed.
// The picture itself stays as given, so pixmap() is the outcome picture.
class PictureBox final : public QLabel {
 public:
  explicit PictureBox(QWidget* parent) : QLabel(parent) {}

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    const QPixmap picture = pixmap();
    if (picture.isNull()) return;
    const qreal ratio = devicePixelRatioF();
    const int scale = PicturePixelScale(qRound(kBaseDpi * ratio));
    QPixmap sharp = picture;
    sharp.setDevicePixelRatio(ratio / scale);
    // Whole device pixels from the window's corner, wherever the box's own
    // corner falls between two.
    const QPointF corner = QPointF(mapTo(window(), QPoint(0, 0))) * ratio;
    const QPointF spare((width() * ratio - picture.width() * scale) / 2,
                        (height() * ratio - picture.height() * scale) / 2);
    const QPointF place(std::round(corner.x() + spare.x()), std::round(corner.y() + spare.y()));
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap((place - corner) / ratio, sharp);
  }
};

QLabel* MakeLabel(QWidget* parent, const TwipRect& place, const FontDesign& font) {
  auto* label = new QLabel(parent);
  label->setGeometry(PixelRect(place));
  label->setFont(DesignFont(font));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextFormat(Qt::PlainText);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

}  // namespace

QRect PixelRect(const TwipRect& twips) {
  const PixelEdges edges = TwipRectToPixels(twips, kBaseDpi);
  return {edges.Left, edges.Top, edges.Width(), edges.Height()};
}

Shape1Outline::Shape1Outline(QWidget* parent) : QWidget(parent) {
  setGeometry(PixelRect(TanjyouFormDesign::Shape1));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape1Outline::paintEvent(QPaintEvent* /*event*/) {
  // The border lies inside the shape's bounds, as a thick outline does.
  QPainter painter(this);
  const QColor red = Rgb(TanjyouFormDesign::Shape1BorderColor);
  const int b = TanjyouFormDesign::Shape1BorderPixels;
  const int w = width();
  const int h = height();
  painter.fillRect(0, 0, w, b, red);
  painter.fillRect(0, h - b, w, b, red);
  painter.fillRect(0, b, b, h - 2 * b, red);
  painter.fillRect(w - b, b, b, h - 2 * b, red);
}

TanjyouForm::TanjyouForm(std::function<void()> queryUnload)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      queryUnload_(std::move(queryUnload)) {
  namespace d = TanjyouFormDesign;
  setWindowTitle(FromU16(d::Caption));
  setWindowIcon(qt::EmblemIcon());
  setFixedSize(TwipsToPixels(d::ClientWidth), TwipsToPixels(d::ClientHeight));
  setFont(DesignFont(d::DefaultFont));

  // The labels inherit the form's white, so the transparent ones show it.
  const QColor faceColour = palette().color(QPalette::Button);
  QPalette white = palette();
  white.setColor(QPalette::Window, Rgb(d::BackColor));
  setPalette(white);
  setAutoFillBackground(true);

  shape1_ = new Shape1Outline(this);

  image1_ = new PictureBox(this);
  image1_->setGeometry(PixelRect(d::Image1));
  image1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  image1_->setScaledContents(false);

  label1_ = MakeLabel(this, d::Label1, d::Label1Font);
  label1_->setText(FromU16(d::Label1Text));

  label2_ = MakeLabel(this, d::Label2, d::Label2Font);
  label2_->setText(FromU16(d::Label2InitialText));
  QPalette blue = label2_->palette();
  blue.setColor(QPalette::WindowText, Rgb(d::Label2ForeColor));
  label2_->setPalette(blue);

  label3_ = MakeLabel(this, d::Label3, d::Label3Font);
  label3_->setWordWrap(true);
  label3_->setFrameStyle(QFrame::Box | QFrame::Plain);
  label3_->setLineWidth(1);
  QPalette face = label3_->palette();
  face.setColor(QPalette::Window, faceColour);
  label3_->setPalette(face);
  label3_->setAutoFillBackground(true);

  for (int i = 0; i < static_cast<int>(egg_.size()); ++i)
    egg_[static_cast<std::size_t>(i)] = qt::EggPicture(i);
}

void TanjyouForm::ShowEgg(int outcomeIndex) {
  image1_->setPixmap(egg_.at(static_cast<std::size_t>(outcomeIndex)));
}

void TanjyouForm::closeEvent(QCloseEvent* event) {
  event->accept();
  queryUnload_();
}

void TanjyouForm::keyPressEvent(QKeyEvent* event) {
  event->accept();
  if (IsCloseKey(*event)) close();
}

}  // namespace punitama::qt
