// The shipped outcome pictures, decoded from disk through giflib.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "expected_art.h"

namespace punitama::testing {
namespace {

// Pads the number to two digits: 7 gives egg_07.gif.
std::string PicturePath(int i) {
  return std::string(PUNITAMA_SOURCE_DIR) + "/assets/pictures/egg_" + (i < 10 ? "0" : "") +
         std::to_string(i) + ".gif";
}

std::uint32_t Rgb(const GifColorType& c) {
  return (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
}

// The lowest bit of a graphics control block's first byte says that a transparent index is in use.
// The byte count is tested first, so an empty block isn't read.
bool HasTransparency(const ExtensionBlock* blocks, int count) {
  for (int e = 0; e < count; ++e) {
    if (blocks[e].Function == GRAPHICS_EXT_FUNC_CODE && blocks[e].ByteCount >= 1 &&
        (blocks[e].Bytes[0] & 1) != 0) {
      return true;
    }
  }
  return false;
}

TEST(PictureFiles, EveryPictureIsOneOpaqueFullFrameWithItsPaletteAndBackdrop) {
  for (const PictureRule& rule : kPictureRules) {
    SCOPED_TRACE("Egg(" + std::to_string(rule.index) + ")");
    const std::string path = PicturePath(rule.index);
    // Six characters and a terminating zero. If the file can't be read the string stays empty and
    // the comparison fails.
    char version[7] = {};
    std::ifstream(path, std::ios::binary).read(version, 6);
    EXPECT_STREQ(version, "GIF89a");

    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    // Reads the whole file. The image count, frames and extension blocks checked below are filled
    // in by this call.
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    EXPECT_EQ(gif->SWidth, 64);
    EXPECT_EQ(gif->SHeight, 64);
    ASSERT_EQ(gif->ImageCount, 1) << "one frame, no animation";
    const SavedImage& frame = gif->SavedImages[0];
    EXPECT_EQ(frame.ImageDesc.Left, 0);
    EXPECT_EQ(frame.ImageDesc.Top, 0);
    EXPECT_EQ(frame.ImageDesc.Width, 64);
    EXPECT_EQ(frame.ImageDesc.Height, 64);
    EXPECT_FALSE(frame.ImageDesc.Interlace);
    // giflib keeps blocks that precede an image with that image and trailing ones with the file,
    // so both lists are searched.
    EXPECT_FALSE(HasTransparency(frame.ExtensionBlocks, frame.ExtensionBlockCount));
    EXPECT_FALSE(HasTransparency(gif->ExtensionBlocks, gif->ExtensionBlockCount));

    // A frame's own colour table takes precedence over the global one.
    const ColorMapObject* map =
        frame.ImageDesc.ColorMap != nullptr ? frame.ImageDesc.ColorMap : gif->SColorMap;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->ColorCount, rule.paletteSize);
    ASSERT_NE(gif->SColorMap, nullptr);
    // Must hold before the background index is used to look up a colour on the next line.
    ASSERT_LT(gif->SBackGroundColor, gif->SColorMap->ColorCount);
    EXPECT_EQ(Rgb(gif->SColorMap->Colors[gif->SBackGroundColor]), rule.backdrop) << "background index";

    // Collected into one flag, so a bad picture gives one failure instead of thousands. It also
    // guards the border check, which looks each index up in the table.
    bool indicesInTable = true;
    for (int p = 0; p < 64 * 64; ++p)
      indicesInTable = indicesInTable && frame.RasterBits[p] < map->ColorCount;
    EXPECT_TRUE(indicesInTable);
    if (indicesInTable) {
      const std::uint32_t border = DominantBorderColour(
          64, [&](int x, int y) { return Rgb(map->Colors[frame.RasterBits[y * 64 + x]]); });
      EXPECT_EQ(border, rule.backdrop) << "backdrop along the edges";
    }
    DGifCloseFile(gif, &error);
  }
}

}  // namespace
}  // namespace punitama::testing
