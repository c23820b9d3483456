#pragma once
// How the two windows look, as both platforms build them: places and sizes in
// twips (15 to a pixel at 96 dpi), colours as 0xRRGGBB.

#include <cmath>
#include <cstdint>
#include <string_view>

namespace punitama {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kBaseDpi = 96;

// Whole device pixels on a screen of `dpi` pixels to the inch, rounded to the
// nearest (halves away from zero).
constexpr int TwipsToPixelsAt(int twips, int dpi) {
  const long long scaled = static_cast<long long>(twips) * dpi;
  const long long half = kTwipsPerInch / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / kTwipsPerInch
                                      : -((-scaled + half) / kTwipsPerInch));
}

// Whole pixels at 96 dpi, rounded to the nearest.
constexpr int TwipsToPixels(int twips) { return TwipsToPixelsAt(twips, kBaseDpi); }

// A length given in 96-dpi pixels, on a screen of `dpi`.
constexpr int ScalePixels(int pixels, int dpi) { return TwipsToPixelsAt(pixels * kTwipsPerPixel, dpi); }

// Device pixels per picture pixel: the largest whole number whose picture
// still fits the box the design gives it (1 up to 175 %, 2 at 200 %), so a
// picture is never smoothed or drawn with uneven pixels.
constexpr int PicturePixelScale(int dpi) { return dpi >= 2 * kBaseDpi ? dpi / kBaseDpi : 1; }

// A font's character height in device pixels at `dpi`, from its point size.
inline int PointsToPixels(double points, int dpi) {
  return static_cast<int>(std::lround(points * dpi / 72.0));
}

struct TwipRect {
  int Left;
  int Top;
  int Width;
  int Height;
};

struct PixelEdges {
  int Left;
  int Top;
  int Right;  // one past the last column
  int Bottom;
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
};

// A control's place at `dpi`. Each edge is rounded where it lies, not each
// size: an edge two controls share in twips (Label1 and Label3 on the left,
// Label2 and Label3 on the right, Shape1 and Label3 at the bottom) is one pixel
// line at every scale, controls that meet still meet, and a gap never closes
// or opens. A size is then within a pixel of its exact scaled size; rounding
// sizes instead would keep each within half a pixel but let shared edges drift
// apart by one.
constexpr PixelEdges TwipRectToPixels(const TwipRect& twips, int dpi) {
  return {TwipsToPixelsAt(twips.Left, dpi), TwipsToPixelsAt(twips.Top, dpi),
          TwipsToPixelsAt(twips.Left + twips.Width, dpi), TwipsToPixelsAt(twips.Top + twips.Height, dpi)};
}

struct FontDesign {
  std::u16string_view Family;
  double PointSize;
  bool Bold;
  bool Underline;
  int CharSet;  // 128: Shift-JIS
};

namespace MainFormDesign {
inline constexpr int ClientWidth = 1260;  // as designed; Load shrinks it to nothing
inline constexpr int ClientHeight = 735;
}  // namespace MainFormDesign

namespace TanjyouFormDesign {
inline constexpr std::u16string_view Caption = u"誕生！";
inline constexpr std::uint32_t BackColor = 0xFFFFFF;
inline constexpr int ClientWidth = 4875;
inline constexpr int ClientHeight = 1515;
inline constexpr std::u16string_view FontFamily = u"ＭＳ Ｐゴシック";
inline constexpr FontDesign DefaultFont{FontFamily, 9.75, false, false, 128};

// Shape1: a red outline framing Image1, no fill.
inline constexpr TwipRect Shape1{10, 120, 1215, 1215};
inline constexpr std::uint32_t Shape1BorderColor = 0xFF0000;
inline constexpr int Shape1BorderPixels = 5;

// Image1: the outcome picture, unscaled, with the points as its tool tip.
inline constexpr TwipRect Image1{140, 240, 960, 960};

// Label1: fixed text just left of the name.
inline constexpr TwipRect Label1{1320, 240, 615, 255};
inline constexpr std::u16string_view Label1Text = u"命名！";
inline constexpr FontDesign Label1Font{FontFamily, 9.0, false, false, 128};

// Label2: the creature's name, bold, underlined, dark blue, transparent.
inline constexpr TwipRect Label2{1920, 240, 2775, 375};
inline constexpr std::u16string_view Label2InitialText = u"なんだかわからんっち";
inline constexpr FontDesign Label2Font{FontFamily, 12.0, true, true, 128};
inline constexpr std::uint32_t Label2ForeColor = 0x0000C0;

// Label3: the comment, bold, single fixed border, opaque in the control face
// colour, left-aligned and wrapping.
inline constexpr TwipRect Label3{1320, 600, 3375, 735};
inline constexpr FontDesign Label3Font{FontFamily, 9.75, true, false, 128};
}  // namespace TanjyouFormDesign

}  // namespace punitama
