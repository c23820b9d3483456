/*
 * Checks the hatch outcome table and the two ways into it: by row index through HatchOutcomeAt and
 * by care score through ChooseHatchOutcome. The row test compares the table with the separate copy
 * in kExpected, after CodePoints has widened the UTF-16 texts so that both sides are UTF-32. The
 * band tests then check that the score ranges join up, and send the whole 16-bit range through the
 * lookup. The tests share only constant data, so their order does not matter.
 */
#include "pet/hatch_outcome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace punitama {
namespace {

// Copies one unit to one code point, which holds only within the Basic Multilingual Plane: the
// unit 0x3042 becomes U+3042. A character beyond it takes two surrogate units and would come out
// as two wrong values.
std::u32string CodePoints(std::u16string_view text) {
  std::u32string out;
  for (char16_t unit : text) {
    // EXPECT rather than ASSERT, because the fatal macros need a function that returns void.
    EXPECT_FALSE(unit >= 0xD800 && unit <= 0xDFFF) << "no surrogates in these texts";
    out.push_back(unit);
  }
  return out;
}

// The creatures' names and comments as code points, written out independently
// of the table so a character swapped for a look-alike shows up.
struct ExpectedTexts {
  std::u32string_view name;
  std::u32string_view comment;
};
// The position in the array is the outcome's index. Too many rows would not compile; a missing one
// would leave empty views at the end, which fail the comparison for that index.
constexpr ExpectedTexts kExpected[kHatchOutcomeCount] = {
    {U"\u306A\u3093\u3060\u304B\u308F\u304B\u3089\u3093\u3063\u3061",
     U"\u3042\u3093\u305F\u3001\u305C\u3093\u305C\u3093\u4E16\u8A71\u304C\u306A\u3063\u3061\u3087\u3089\u3093"
     U"\u3088\u2026"},
    {U"\u3044\u305F\u307F\u3063\u3061",
     U"\u6210\u9577\u306B\u306F\u75DB\u307F\u3092\u4F34\u3044\u305D\u3046\u3060\u30CD\u3002"},
    {U"\u3069\u3053\u304B\u3067\u307F\u305F\u3053\u3068\u3042\u308B\u3063\u3061",
     U"\u534A\u5E74\u304F\u3089\u3044\u3067\u68EE\u306B\u5E30\u3063\u3061\u3083\u3044\u305D\u3046\u306A"
     U"\u2026"},
    {U"\u3078\u3093\u306A\u30D5\u30E9\u30EF\u3063\u3061",
     U"\u3042\u3093\u305F\u3053\u308C\u3001\u690D\u7269\u3058\u3083\u2026"},
    {U"\u3044\u306A\u304B\u30B8\u30B8\u3063\u3061",
     U"\u3064\u304E\u306F\u30AB\u30AF\u3063\u3061\u3068\u30B9\u30B1\u3063\u3061\u3092\u80B2\u3066\u306A\u304D"
     U"\u3083\u306D\u3002"},
    {U"\u30DE\u30A6\u30B9\u3063\u3061",
     U"\u30DD\u30A4\u30F3\u30C6\u30A3\u30F3\u30B0\u30C7\u30D0\u30A4\u30B9\u3092\u80B2\u3066\u308B\u3063\u305F"
     U"\u30FC\u3001\u3042\u3093\u305F\u3082\u901A\u3060\u306D\uFF01"},
    {U"\u79CB\u7530\u3053\u307E\u3063\u3061", U"\u3059\u3070\u3057\u3063\u3053\u305D\uFF5E\uFF5E\uFF01"},
    {U"\uFF21\uFF0E\uFF21\u3063\u3061",
     U"\u8868\u60C5\u306F\u8C4A\u304B\u305D\u3046\u3060\u3051\u3069\u3001\u9854\u3057\u304B\u306A\u3044\u3093"
     U"\u3058\u3083\u2026"},
    {U"\u306C \u3063\u3061",
     U"\u3042\u3093\u306B\u3087\u3093\u306F\u305B\u3088\uFF5E\u3002\u306C\u6C0F\u3068\u547C\u3070\u306A\u3044"
     U"\u3067\u30CD\uFF5E\u3002"},
    {U"\u3069\u3059\u3053\u3044\u3063\u3061", U"\u5F37\u3044\u3051\u3069\u5F31\u305D\u3046\u3002"},
    {U"\u3057\u3083\u30FC\u305B\u3093\u3088\u3063\u3061", U"\u8D64\u3044\u65B0\u751F\u5150\u3002"},
    {U"\u840C\u3048\u3063\u3061",
     U"\u3046\u308F\u3041\u3001\u840C\u3048\uFF5E\u3002\u3067\u3082\u3001\u4E73\u5150\u3067\u3059\u304B\u3089"
     U"\uFF01\u6B8B\u5FF5\uFF01"},
    {U"\u3055\u3076\u308D\u3063\u3061", U"\u305D\u3046\u3067\u3075\u3002\u306F\u3044\u3067\u3075\u3002"},
    {U"\u3072\u3063\u3077\u307B\u3063\u3077\u3063\u3061",
     U"\u751F\u307E\u308C\u305F\u3066\u3067\u30D2\u30B2\u30C5\u30E9\u304BYO! \u3081\uFF5E\u3093\u3002"},
    {U"\u30E1\u30A4\u30C9\u3063\u3061", U"\u89AA\u5B5D\u884C\u3057\u305D\u3046\u3067\u3059\u30CD\u3002"},
    {U"\u30CF\u30F3\u30D7\u30C6\u30A3\u3063\u3061",
     U"\u5375\u304B\u3089\u5375\u304C\u7523\u307E\u308C\u308B\u3068\u306F\u3001\u3063\u304B\u30FC\uFF01\u30A4"
     U"\u30AD\u306A\u8A71\u3058\u3083\u306D\u3047\u304B\u3001\u3048\uFF1F"},
    {U"\u305E\u30FC\u3063\u3061",
     U"\u3042\u3093\u306A\u5C0F\u3055\u306A\u5375\u304B\u3089\u3001\u3088\u304F\u8C61\u304C\u751F\u307E\u308C"
     U"\u307E\u3057\u305F\u306D\u2026"},
    {U"\u8D64\u5B50\u3063\u3061",
     U"\u3042\u3089\u3001\u304B\u308F\u3044\u3044\u4EBA\u9593\u306E\u8D64\u3093\u574A\u304C\u751F\u307E\u308C"
     U"\u307E\u3057\u305F\u3002"},
    {U"\u30A6\u30B5\u3063\u3061",
     U"\u30A6\u30B5\u30AE\u306E\u8D64\u3061\u3083\u3093\u304C\u751F\u307E\u308C\u307E\u3057\u305F\u3002\u304B"
     U"\u308F\u3044\u3044\u306D\u3002"},
    {U"\u30D2\u30E8\u30B3\u3063\u3061",
     U"\u304B\u308F\u3044\u3044\u30D2\u30E8\u30B3\u304C\u751F\u307E\u308C\u307E\u3057\u305F\u3002\u5B8C\u74A7"
     U"\u3067\u3059\u3002\u3067\u3082\u3001\u3053\u306E\u30B2\u30FC\u30E0\u3001\u5B8C\u74A7\u3058\u3083\u9762"
     U"\u767D\u304F\u306A\u3044\u3093\u3067\u3059\u3002"},
};

TEST(HatchOutcomeTable, TwentyRowsWithExactTextsAndPoints) {
  const auto& outcomes = HatchOutcomes();
  // The count is written out, so a changed kHatchOutcomeCount cannot agree with itself. ASSERT
  // stops the test before the loop indexes a table of the wrong size.
  ASSERT_EQ(outcomes.size(), 20U);
  for (std::int16_t i = 0; i < kHatchOutcomeCount; ++i) {
    const HatchOutcome& row = outcomes[static_cast<std::size_t>(i)];
    EXPECT_EQ(row.Index, i);
    // Row 0 gives 5 points, row 1 gives 10 and row 19 gives 100.
    EXPECT_EQ(row.Points, 5 * i + 5);
    EXPECT_EQ(CodePoints(row.CreatureName), kExpected[i].name) << "name of " << i;
    EXPECT_EQ(CodePoints(row.Comment), kExpected[i].comment) << "comment of " << i;
    // Sizes count UTF-16 units. The shortest names, such as row 8 with its space, have exactly
    // four.
    EXPECT_GE(row.CreatureName.size(), 4U);
    EXPECT_LE(row.Comment.size(), 42U);
    // Compares addresses, not contents: HatchOutcomeAt must hand out the table's own row, and an
    // equal copy would fail.
    EXPECT_EQ(&HatchOutcomeAt(i), &row);
  }
  EXPECT_EQ(outcomes[19].Comment.size(), 42U);
}

TEST(HatchOutcomeTable, LookAlikeCharactersAreTheIntendedOnes) {
  const auto& o = HatchOutcomes();
  EXPECT_EQ(o[0].Comment.back(), u'\u2026');
  // The tildes are the full-width U+FF5E, which is easily confused with the wave dash U+301C.
  EXPECT_EQ(o[6].Comment, u"\u3059\u3070\u3057\u3063\u3053\u305D\uFF5E\uFF5E\uFF01");
  EXPECT_EQ(o[7].CreatureName.substr(0, 3), u"\uFF21\uFF0E\uFF21");
  // A plain U+0020, not the ideographic space U+3000.
  EXPECT_EQ(o[8].CreatureName[1], u' ');
  EXPECT_NE(o[13].Comment.find(u"YO! "), std::u16string_view::npos);
  EXPECT_EQ(o[15].Comment.back(), u'\uFF1F');
}

TEST(HatchOutcomeTable, BandsAreContiguousAndCoverEveryScore) {
  const auto& o = HatchOutcomes();
  // The first band is open downwards, so negative scores land in row 0 too.
  EXPECT_EQ(o[0].MinScore, INT16_MIN);
  EXPECT_EQ(o[0].MaxScore, 3);
  EXPECT_EQ(o[19].MinScore, 76);
  EXPECT_EQ(o[19].MaxScore, INT16_MAX);
  for (std::size_t i = 1; i < o.size(); ++i) {
    EXPECT_EQ(o[i].MinScore, o[i - 1].MaxScore + 1) << "band " << i;
    // The inner bands hold four scores, so band i runs from 4i to 4i + 3: band 1 is 4 to 7, band
    // 18 is 72 to 75. The last band is left out because it runs up to INT16_MAX.
    if (i < 19) {
      EXPECT_EQ(o[i].MaxScore - o[i].MinScore, 3) << "band " << i;
    }
  }
  // The counter is an int because a 16-bit one could not go past INT16_MAX to end the loop.
  for (int score = INT16_MIN; score <= INT16_MAX; ++score) {
    const auto s = static_cast<std::int16_t>(score);
    const HatchOutcome& row = ChooseHatchOutcome(s);
    ASSERT_TRUE(row.MinScore <= s && s <= row.MaxScore) << "score " << score;
  }
}

TEST(HatchOutcomeTable, BandEdges) {
  const struct {
    std::int16_t score;
    std::int16_t index;
  } cases[] = {{INT16_MIN, 0}, {-70, 0}, {-1, 0},  {0, 0},   {3, 0},   {4, 1},   {7, 1},    {8, 2},
               {11, 2},        {12, 3},  {71, 17}, {72, 18}, {75, 18}, {76, 19}, {100, 19}, {INT16_MAX, 19}};
  for (const auto& c : cases) {
    const HatchOutcome& row = ChooseHatchOutcome(c.score);
    EXPECT_EQ(row.Index, c.index) << "score " << c.score;
    EXPECT_EQ(row.Points, 5 * c.index + 5);
  }
}

// The nearest values on either side of 0 to 19 fall back to row 0, so a caller cannot tell a bad
// index from a real 0 by the result.
TEST(HatchOutcomeTable, IndexOutsideTheTableYieldsTheFirstRow) {
  EXPECT_EQ(HatchOutcomeAt(-1).Index, 0);
  EXPECT_EQ(HatchOutcomeAt(20).Index, 0);
}

}  // namespace
}  // namespace punitama
