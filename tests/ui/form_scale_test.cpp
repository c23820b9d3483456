// Twips, fonts and pictures at the display scales players use: the numbers
// both desktops lay the windows out by.
#include <gtest/gtest.h>

#include "ui/form_design.h"

namespace punitama {
namespace {

namespace design = TanjyouFormDesign;

struct Scale {
  int dpi;
  int clientWidth;   // 4875 twips
  int clientHeight;  // 1515 twips
  int offScreen;     // Load's -5000 twips
  int label3Font;    // 9.75 pt
  int label2Font;    // 12 pt
  int picturePixel;  // device pixels per picture pixel
};

// 100 %, 125 %, 150 %, 175 %, 200 %, 250 %, 300 %.
const Scale kScales[] = {
    {96, 325, 101, -333, 13, 16, 1},   {120, 406, 126, -417, 16, 20, 1}, {144, 488, 152, -500, 20, 24, 1},
    {168, 569, 177, -583, 23, 28, 1},  {192, 650, 202, -667, 26, 32, 2}, {240, 813, 253, -833, 33, 40, 2},
    {288, 975, 303, -1000, 39, 48, 3},
};

TEST(FormScale, TwipsFontsAndPicturePixelsAtEachScale) {
  for (const Scale& s : kScales) {
    SCOPED_TRACE(std::to_string(s.dpi) + " dpi");
    EXPECT_EQ(TwipsToPixelsAt(design::ClientWidth, s.dpi), s.clientWidth);
    EXPECT_EQ(TwipsToPixelsAt(design::ClientHeight, s.dpi), s.clientHeight);
    EXPECT_EQ(TwipsToPixelsAt(-5000, s.dpi), s.offScreen);
    EXPECT_EQ(PointsToPixels(design::Label3Font.PointSize, s.dpi), s.label3Font);
    EXPECT_EQ(PointsToPixels(design::Label2Font.PointSize, s.dpi), s.label2Font);
    EXPECT_EQ(PicturePixelScale(s.dpi), s.picturePixel);
  }
}

// At 96 dpi a picture pixel is the design's pixel of 15 twips, so the picture
// fills its box exactly; at every scale it is the largest whole enlargement
// that still fits the box.
TEST(FormScale, PictureIsTheLargestWholeEnlargementThatFitsItsBox) {
  EXPECT_EQ(TwipsToPixels(design::Image1.Width), 64);
  for (int dpi = 96; dpi <= 480; ++dpi) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    const int box = TwipsToPixelsAt(design::Image1.Width, dpi);
    const int scale = PicturePixelScale(dpi);
    EXPECT_LE(64 * scale, box);
    EXPECT_GT(64 * (scale + 1), box);
  }
}

}  // namespace
}  // namespace punitama
