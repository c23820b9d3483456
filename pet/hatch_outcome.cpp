/*
 * Holds the outcome table and finds rows in it by score or by index. Both lookups return
 * references into the constant table, so they stay valid for the whole run.
 */
#include "pet/hatch_outcome.h"

#include <cstdint>

namespace punitama {

namespace {

// The score limits are not read by the lookup here, which divides by 4 instead; row i must
// therefore sit at position i and, between the two ends, cover 4 * i to 4 * i + 3.
constexpr std::array<HatchOutcome, kHatchOutcomeCount> kOutcomes = {{
    {0, INT16_MIN, 3, u"なんだかわからんっち", u"あんた、ぜんぜん世話がなっちょらんよ…", 5},
    {1, 4, 7, u"いたみっち", u"成長には痛みを伴いそうだネ。", 10},
    {2, 8, 11, u"どこかでみたことあるっち", u"半年くらいで森に帰っちゃいそうな…", 15},
    {3, 12, 15, u"へんなフラワっち", u"あんたこれ、植物じゃ…", 20},
    {4, 16, 19, u"いなかジジっち", u"つぎはカクっちとスケっちを育てなきゃね。", 25},
    {5, 20, 23, u"マウスっち", u"ポインティングデバイスを育てるったー、あんたも通だね！", 30},
    {6, 24, 27, u"秋田こまっち", u"すばしっこそ～～！", 35},
    {7, 28, 31, u"Ａ．Ａっち", u"表情は豊かそうだけど、顔しかないんじゃ…", 40},
    {8, 32, 35, u"ぬ っち", u"あんにょんはせよ～。ぬ氏と呼ばないでネ～。", 45},
    {9, 36, 39, u"どすこいっち", u"強いけど弱そう。", 50},
    {10, 40, 43, u"しゃーせんよっち", u"赤い新生児。", 55},
    {11, 44, 47, u"萌えっち", u"うわぁ、萌え～。でも、乳児ですから！残念！", 60},
    {12, 48, 51, u"さぶろっち", u"そうでふ。はいでふ。", 65},
    {13, 52, 55, u"ひっぷほっぷっち", u"生まれたてでヒゲヅラかYO! め～ん。", 70},
    {14, 56, 59, u"メイドっち", u"親孝行しそうですネ。", 75},
    {15, 60, 63, u"ハンプティっち", u"卵から卵が産まれるとは、っかー！イキな話じゃねぇか、え？", 80},
    {16, 64, 67, u"ぞーっち", u"あんな小さな卵から、よく象が生まれましたね…", 85},
    {17, 68, 71, u"赤子っち", u"あら、かわいい人間の赤ん坊が生まれました。", 90},
    {18, 72, 75, u"ウサっち", u"ウサギの赤ちゃんが生まれました。かわいいね。", 95},
    {19, 76, INT16_MAX, u"ヒヨコっち",
     u"かわいいヒヨコが生まれました。完璧です。でも、このゲーム、完璧じゃ面白くないんです。", 100},
}};

}  // namespace

const std::array<HatchOutcome, kHatchOutcomeCount>& HatchOutcomes() { return kOutcomes; }

const HatchOutcome& ChooseHatchOutcome(std::int16_t careScore) {
  // Bands of four from 4 upwards; both ends of the table are open.
  if (careScore < 4) return kOutcomes[0];
  // Without this, a score of 80 would give row 20, past the end.
  if (careScore > 75) return kOutcomes[19];
  // A score of 30 gives 30 / 4 = 7, the row for 28 to 31.
  return kOutcomes[static_cast<std::size_t>(careScore / 4)];
}

const HatchOutcome& HatchOutcomeAt(std::int16_t index) {
  if (index < 0 || index >= kHatchOutcomeCount) return kOutcomes[0];
  return kOutcomes[static_cast<std::size_t>(index)];
}

}  // namespace punitama
