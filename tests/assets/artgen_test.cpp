// The art tool: reading sources, refusing bad ones, and noticing stale final files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "art_set.h"
#include "gif.h"
#include "ico.h"
#include "xpm.h"

namespace punitama::artgen {
namespace {

TEST(Xpm, ReadsKeysColoursAndComments) {
  // Keys are two characters wide, so the first colour's key is two spaces and must not be trimmed
  // away. The "s outline" pair has to be skipped to reach the "c" colour.
  const std::string text = R"(/* XPM */
static char *x[] = {
/* columns rows colours chars-per-pixel */
"3 2 4 2",
"   c None",
".. s outline c #000000",
"ab c #F0a",
"zz c #12345678ABCD",
/* pixels */
"  ..ab",
"zzab  "
};
)";
  const Image image = ReadXpm(text, "x.xpm");
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  // #F0a doubles each digit to FF00AA. #12345678ABCD has four digits a channel, of which the upper
  // two stay: 1234, 5678 and ABCD become 12, 56 and AB.
  const std::vector<std::uint32_t> expected = {kTransparent, 0x000000, 0xFF00AA,
                                               0x1256AB,     0xFF00AA, kTransparent};
  EXPECT_EQ(image.pixels, expected);
  // Used colours in their defined order; unused ones are not counted.
  const std::vector<std::uint32_t> order = {kTransparent, 0x000000, 0xFF00AA, 0x1256AB};
  EXPECT_EQ(image.colourOrder, order);
}

TEST(Xpm, ReadsTheColourNamesEditorsWrite) {
  // A plain "gray" is the X11 colour BEBEBE, not the web's 808080. A numbered gray is a percentage
  // of 255: 1 gives 2.55 and is rounded up to 3, 51 gives 130.05 and becomes 130 (0x82), while 50,
  // at exactly 127.5, must give 127 (0x7F). "White" and "NONE" show that case does not matter.
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"black", 0x000000},  {"White", 0xFFFFFF},   {"blue", 0x0000FF},     {"red", 0xFF0000},
      {"gray", 0xBEBEBE},   {"gray0", 0x000000},   {"grey1", 0x030303},    {"gray50", 0x7F7F7F},
      {"gray51", 0x828282}, {"gray100", 0xFFFFFF}, {"NONE", kTransparent},
  };
  for (const auto& [name, rgb] : cases) {
    SCOPED_TRACE(name);
    const Image image =
        ReadXpm("/* XPM */ {\"1 1 1 1\", \"a c " + std::string(name) + "\", \"a\"};", "n.xpm");
    EXPECT_EQ(image.pixels.at(0), rgb);
  }
}

TEST(Xpm, RefusesBrokenSourcesWithTheReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // Each text is a one-pixel picture with one thing wrong, so that the reason can only come from
  // that. For example, #0000 has valid digits, but four of them do not divide into three channels,
  // and gray101 is just past the last percentage.
  const Case cases[] = {
      {"static char *x[] = {\"1 1 1 1\", \"a c #000000\", \"a\"};", "not an XPM"},
      {"/* XPM */ {\"1 1 1\", \"a c #000000\", \"a\"};", "bad values line"},
      {"/* XPM */ {\"2 1 1 1\", \"a c #000000\", \"a\"};", "1 characters, expected 2"},
      {"/* XPM */ {\"1 2 1 1\", \"a c #000000\", \"a\"};", "fewer colour or pixel lines"},
      {"/* XPM */ {\"1 1 1 1\", \"a c #000000\", \"b\"};", "undefined key \"b\""},
      {"/* XPM */ {\"1 1 1 1\", \"a c #00000G\", \"a\"};", "bad hex colour"},
      {"/* XPM */ {\"1 1 1 1\", \"a c #0000\", \"a\"};", "bad hex colour"},
      {"/* XPM */ {\"1 1 1 1\", \"a c gold\", \"a\"};", "unknown colour"},
      {"/* XPM */ {\"1 1 1 1\", \"a c gray101\", \"a\"};", "unknown colour"},
      {"/* XPM */ {\"1 1 1 1\", \"a m black\", \"a\"};", "no \"c\" colour"},
      {"/* XPM */ {\"1 1 2 1\", \"a c #000000\", \"a c #FFFFFF\", \"a\"};", "defined twice"},
      {"/* XPM */ {\"1 1 1 1\", \"a c #000000\", \"a};", "unterminated string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ReadXpm(c.text, "bad.xpm");
      ADD_FAILURE() << "accepted";
    } catch (const ArtError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      // The message must also name the source, or someone building many pictures could not tell
      // which one to mend.
      EXPECT_NE(std::string(e.what()).find("bad.xpm"), std::string::npos) << e.what();
    }
  }
}

// Fills the picture with the first colour, then sets one pixel to each colour in turn, so that
// every listed colour is really used. The list must not be empty, as front() needs an element.
Image Picture(std::vector<std::uint32_t> colours) {
  Image image{64, 64, std::vector<std::uint32_t>(64 * 64, colours.front()), colours};
  for (std::size_t i = 0; i < colours.size(); ++i) image.pixels[i] = colours[i];
  return image;
}

TEST(Gif, PaletteIsPaddedToItsExactSizeWithTheBackdropAsBackground) {
  const Image image = Picture({0x123456, 0xABCDEF, 0x00FF00});
  // Four is the smallest power of two that holds the three colours, and 256 is the most a GIF
  // palette can hold. The backdrop is the second colour, so an encoder that simply took the first
  // one as background would fail here.
  for (int size : {4, 8, 16, 256}) {
    const DecodedGif decoded = DecodeGif(EncodeGif(image, size, 0xABCDEF, "p.gif"), "p.gif");
    EXPECT_EQ(decoded.paletteSize, size);
    EXPECT_EQ(decoded.background, 0xABCDEFu);
    EXPECT_EQ(decoded.image.pixels, image.pixels);
  }
}

TEST(Gif, RefusesPicturesThatBreakTheirRules) {
  struct Case {
    Image image;
    int paletteSize;
    std::uint32_t backdrop;
    const char* reason;
  };
  // Apart from the rule it breaks, each case is kept in order: the three-colour picture does
  // contain its backdrop, and the palette of 6 has room enough for two colours.
  const Case cases[] = {
      {Picture({0x000000, 0xFFFFFF, 0xFF0000}), 2, 0xFFFFFF, "3 colours, at most 2"},
      {Picture({0x000000, 0xFFFFFF}), 2, 0x8080C0, "backdrop colour is not in the picture"},
      {Picture({0x000000, kTransparent}), 4, 0x000000, "transparent"},
      {Picture({0x000000, 0xFFFFFF}), 6, 0x000000, "not a power of two"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    try {
      EncodeGif(c.image, c.paletteSize, c.backdrop, "p.xpm");
      ADD_FAILURE() << "accepted";
    } catch (const ArtError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST(PictureTable, RefusesMalformedTables) {
  std::string good;
  for (int i = 0; i < 20; ++i) good += std::to_string(i) + " 8 A6CAF0\n";
  EXPECT_EQ(ReadPictureTable("# comment\n" + good, "t").size(), 20u);
  // Cutting at the last "19" drops the final line and leaves pictures 0 to 18, which is 19 of
  // them. The other tables are a single line, so they are too short as well; matching the reason
  // shows that the faulty line is reported, not the count. Five digits break the line's form,
  // while six characters with a G in them fail as a colour.
  const std::pair<std::string, const char*> cases[] = {
      {good.substr(0, good.rfind("19")), "19 pictures"},
      {"1 8 A6CAF0\n", "expected picture 0"},
      {"0 8 A6CAF\n", "expected \"index palette RRGGBB\""},
      {"0 8 A6CAFG\n", "bad backdrop"},
      {"0 x A6CAF0\n", "expected \"index palette RRGGBB\""},
      {"0 8 A6CAF0 extra\n", "expected \"index palette RRGGBB\""},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    try {
      ReadPictureTable(text, "t");
      ADD_FAILURE() << "accepted";
    } catch (const ArtError& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
  }
}

TEST(IcoSizes, RefusesImagesThatAreNotSquareOrNotSmallestFirst) {
  // The pixel count always fits the dimensions, so a refusal can only be about the sizes
  // themselves.
  auto square = [](int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width * height), 0);
    return image;
  };
  // In turn: no image at all, one that is not square, sizes that fall, sizes that repeat, and 256,
  // which does not fit the single byte an ICO directory entry has for a width.
  const std::vector<std::vector<Image>> bad = {{},
                                               {square(16, 20)},
                                               {square(20, 20), square(16, 16)},
                                               {square(16, 16), square(16, 16)},
                                               {square(256, 256)}};
  for (const std::vector<Image>& images : bad) {
    EXPECT_THROW(EncodeIcoSizes(images, "g"), ArtError) << images.size() << " images";
  }
  // One 20-pixel image: rows padded to whole words, 60 colour and 4 mask bytes.
  EXPECT_EQ(EncodeIcoSizes({square(20, 20)}, "g").size(), 6u + 16 + 40 + 20 * (60 + 4));
}

// A scratch copy of the committed art, removed again at the end.
class CommittedArt : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps test runs that overlap from sharing, and then deleting, one folder.
    dir_ =
        std::filesystem::temp_directory_path() / ("punitama-art-" + std::to_string(std::random_device{}()));
    for (const char* folder : {"icons", "pictures"}) {
      // The copy would create only the last folder of its target, so dir_ has to exist before it.
      std::filesystem::create_directories(dir_ / folder);
      std::filesystem::copy(source_ / folder, dir_ / folder);
    }
  }
  // Runs even when an ASSERT ends the test early, so the scratch folder does not stay behind.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Only read from; whatever a test damages or writes belongs under dir_.
  const std::filesystem::path source_ = std::filesystem::path(PUNITAMA_SOURCE_DIR) / "assets";
  std::filesystem::path dir_;
};

TEST_F(CommittedArt, CheckNamesEveryFileThatNoLongerMatchesItsSource) {
  const std::vector<ArtFile> files = BuildArt(source_ / "src");
  // The 31 images of the picture set, then the five command glyphs.
  ASSERT_EQ(files.size(), 36u);
  EXPECT_TRUE(CheckArt(files, dir_).empty());

  {
    // Opening for both reading and writing keeps the old contents, where writing alone would empty
    // the file. The block closes the stream, so the changed byte is on disk before CheckArt reads
    // it.
    std::fstream gif(dir_ / "pictures/egg_07.gif", std::ios::in | std::ios::out | std::ios::binary);
    gif.seekg(40);
    const int byte = gif.get();
    // Reading moved the position on by one, so it is set back to overwrite the same byte. Flipping
    // all its bits changes it whatever it was: 0x12 would become 0xED.
    gif.seekp(40);
    gif.put(static_cast<char>(byte ^ 0xFF));
  }
  std::filesystem::remove(dir_ / "icons/egg_icon_3.ico");
  std::filesystem::resize_file(dir_ / "icons/emblem.ico", 3261);
  std::filesystem::remove(dir_ / "icons/glyph_walk.ico");
  // Changed, resized and missing files are all reported alike. The names are expected in order of
  // path, not in the order the damage was done above.
  const std::vector<std::string> expected = {"icons/emblem.ico", "icons/egg_icon_3.ico",
                                             "icons/glyph_walk.ico", "pictures/egg_07.gif"};
  EXPECT_EQ(CheckArt(files, dir_), expected);

  // Writing has to bring back the removed files as well as replace the altered ones, so the same
  // check that found four names now finds none.
  WriteArt(files, dir_);
  EXPECT_TRUE(CheckArt(files, dir_).empty());
}

}  // namespace
}  // namespace punitama::artgen
