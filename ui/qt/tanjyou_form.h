#pragma once
// TanjyouForm, the birth window, built from TanjyouFormDesign: a fixed white
// window with the red frame, the picture and the three labels.

#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>

#include "assets/asset_ids.h"
#include "ui/form_design.h"

namespace punitama::qt {

// A twips rectangle in Qt's 96-dpi pixels, which Qt scales to the screen.
QRect PixelRect(const TwipRect& twips);

// The red outline around Image1; the form's white shows inside.
class Shape1Outline final : public QWidget {
 public:
  explicit Shape1Outline(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TanjyouForm final : public QWidget {
 public:
  // queryUnload runs whenever the window is about to close, for any reason.
  explicit TanjyouForm(std::function<void()> queryUnload);

  QLabel& Label1() { return *label1_; }
  QLabel& Label2() { return *label2_; }
  QLabel& Label3() { return *label3_; }
  QLabel& Image1() { return *image1_; }
  QWidget& Shape1() { return *shape1_; }

  // Image1 takes the picture of Egg(i): unscaled at 100 %, whole device
  // pixels per picture pixel at any display scale.
  void ShowEgg(int outcomeIndex);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void()> queryUnload_;
  Shape1Outline* shape1_;
  QLabel* image1_;
  QLabel* label1_;
  QLabel* label2_;
  QLabel* label3_;
  // Egg(0) to Egg(19): the store the hatch takes Image1's picture from.
  std::array<QPixmap, PUNITAMA_EGG_COUNT> egg_;
};

}  // namespace punitama::qt
