// Twips, fonts and pictures at the display scales players use: the numbers
// both desktops lay the windows out by.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

struct PlacedAt {
  int dpi;
  PixelEdges shape1, image1, label1, label2, label3;
};

// Every control of the birth window, edge by edge, at 100 %, 125 %, 150 % and
// 200 %: the 10 twips of Shape1's left edge round to 1 pixel everywhere.
const PlacedAt kPlaces[] = {
    {96, {1, 8, 82, 89}, {9, 16, 73, 80}, {88, 16, 129, 33}, {128, 16, 313, 41}, {88, 40, 313, 89}},
    {120, {1, 10, 102, 111}, {12, 20, 92, 100}, {110, 20, 161, 41}, {160, 20, 391, 51}, {110, 50, 391, 111}},
    {144, {1, 12, 123, 134}, {14, 24, 110, 120}, {132, 24, 194, 50}, {192, 24, 470, 62}, {132, 60, 470, 134}},
    {192, {1, 16, 163, 178}, {19, 32, 147, 160}, {176, 32, 258, 66}, {256, 32, 626, 82}, {176, 80, 626, 178}},
};

void ExpectEdges(const PixelEdges& got, const PixelEdges& want, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(got.Left, want.Left);
  EXPECT_EQ(got.Top, want.Top);
  EXPECT_EQ(got.Right, want.Right);
  EXPECT_EQ(got.Bottom, want.Bottom);
}

TEST(FormScale, EachControlsEdgesAtEachScale) {
  for (const PlacedAt& p : kPlaces) {
    SCOPED_TRACE(std::to_string(p.dpi) + " dpi");
    ExpectEdges(TwipRectToPixels(design::Shape1, p.dpi), p.shape1, "Shape1");
    ExpectEdges(TwipRectToPixels(design::Image1, p.dpi), p.image1, "Image1");
    ExpectEdges(TwipRectToPixels(design::Label1, p.dpi), p.label1, "Label1");
    ExpectEdges(TwipRectToPixels(design::Label2, p.dpi), p.label2, "Label2");
    ExpectEdges(TwipRectToPixels(design::Label3, p.dpi), p.label3, "Label3");
  }
}

// What the design lines up stays lined up at every scale, and no size is a
// pixel or more from its exact scaled size.
TEST(FormScale, SharedEdgesStayOneLineAndSizesWithinAPixel) {
  const TwipRect controls[] = {design::Shape1, design::Image1, design::Label1, design::Label2,
                               design::Label3};
  for (int dpi = 96; dpi <= 480; ++dpi) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    const PixelEdges shape1 = TwipRectToPixels(design::Shape1, dpi);
    const PixelEdges image1 = TwipRectToPixels(design::Image1, dpi);
    const PixelEdges label1 = TwipRectToPixels(design::Label1, dpi);
    const PixelEdges label2 = TwipRectToPixels(design::Label2, dpi);
    const PixelEdges label3 = TwipRectToPixels(design::Label3, dpi);
    EXPECT_EQ(label1.Left, label3.Left);
    EXPECT_EQ(label2.Right, label3.Right);
    EXPECT_EQ(shape1.Bottom, label3.Bottom);
    EXPECT_EQ(image1.Top, label1.Top);
    EXPECT_EQ(label1.Top, label2.Top);
    // Label1 overlaps Label2 by a pixel at 96 dpi, as designed, and never the other way round.
    EXPECT_GT(label1.Right, label2.Left);
    EXPECT_LT(label1.Left, label2.Left);
    for (const TwipRect& twips : controls) {
      const PixelEdges px = TwipRectToPixels(twips, dpi);
      EXPECT_LT(std::abs(px.Width() * kTwipsPerInch - twips.Width * dpi), kTwipsPerInch);
      EXPECT_LT(std::abs(px.Height() * kTwipsPerInch - twips.Height * dpi), kTwipsPerInch);
    }
  }
}

// Tiles of 10 twips laid edge to edge, at every scale: each starts where the
// one before it ends, so the row neither gaps nor overlaps and ends where the
// whole row's twips end.
TEST(FormScale, ControlsThatMeetInTwipsMeetInPixels) {
  for (int dpi = 96; dpi <= 480; ++dpi) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    int end = TwipsToPixelsAt(5, dpi);
    for (int n = 0; n < 12; ++n) {
      const PixelEdges tile = TwipRectToPixels({5 + 10 * n, 0, 10, 10}, dpi);
      EXPECT_EQ(tile.Left, end) << "tile " << n;
      end = tile.Right;
    }
    EXPECT_EQ(end, TwipsToPixelsAt(125, dpi));
  }
}

}  // namespace
}  // namespace punitama
