/*
 * Turns XPM source text into an Image of plain colour values. ReadXpm first gathers the quoted
 * strings, which drops the C declarations around them, and then reads them by position: the values
 * line, the colour lines, the pixel rows. The colour lines go through ParseColour into a table
 * from key to colour, and the pixel rows are looked up in that table, so the colours have to be
 * read first. A fault found on the way throws ArtError, its text starting with the caller's name
 * for the source, and no partial Image comes back.
 */
#include "xpm.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

namespace punitama::artgen {
namespace {

// The quoted strings of the file in order; comments are skipped.
std::vector<std::string> QuotedStrings(std::string_view text, const std::string& name) {
  std::vector<std::string> strings;
  std::size_t i = 0;
  while (i < text.size()) {
    // Whichever opens first is consumed to its end, so a quote inside a comment starts no string,
    // and a comment mark inside a string stays part of it.
    if (text.compare(i, 2, "/*") == 0) {
      std::size_t end = text.find("*/", i + 2);
      if (end == std::string_view::npos) throw ArtError(name + ": unterminated comment");
      i = end + 2;
    } else if (text[i] == '"') {
      std::size_t end = text.find('"', i + 1);
      if (end == std::string_view::npos) throw ArtError(name + ": unterminated string");
      strings.emplace_back(text.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      ++i;
    }
  }
  return strings;
}

// Gives 0 to 15 for a hex digit in either case, and -1 for any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::uint32_t ParseColour(const std::string& value, const std::string& where) {
  std::string lower = value;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "none") return kTransparent;
  // The X11 names that image editors (ImageMagick among them) write for pure colours.
  static const std::map<std::string, std::uint32_t> kNames = {
      {"black", 0x000000}, {"white", 0xFFFFFF},  {"red", 0xFF0000},  {"green", 0x00FF00},
      {"blue", 0x0000FF},  {"yellow", 0xFFFF00}, {"cyan", 0x00FFFF}, {"magenta", 0xFF00FF},
      {"gray", 0xBEBEBE},  {"grey", 0xBEBEBE},   {"navy", 0x000080}, {"navyblue", 0x000080},
  };
  if (auto name = kNames.find(lower); name != kNames.end()) return name->second;
  for (const char* prefix : {"gray", "grey"}) {
    // grayN: N percent of full scale, as X11 rounds it.
    const std::string digits = lower.substr(0, 4) == prefix ? lower.substr(4) : "";
    // The length is tested before std::stoi runs, so a long run of digits cannot overflow it.
    // "gray20" gives 20 * 2.55 = 51, hence 0x333333; "gray101" falls through to the unknown-colour
    // error.
    if (!digits.empty() && digits.size() <= 3 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        std::stoi(digits) <= 100) {
      const auto level = static_cast<std::uint32_t>(std::lround(std::stoi(digits) * 2.55));
      return level * 0x010101u;
    }
  }
  if (value.size() < 2 || value[0] != '#') {
    throw ArtError(where + ": unknown colour \"" + value + "\"; write it as #RRGGBB");
  }
  std::string hex = value.substr(1);
  // Every digit is checked here, so the -1 of HexDigit never reaches the arithmetic below.
  for (char c : hex) {
    if (HexDigit(c) < 0) throw ArtError(where + ": bad hex colour \"" + value + "\"");
  }
  std::size_t digits = 0;
  // Only 1, 2 or 4 digits per channel pass. "#F80" has 1 and becomes 0xFF8800; "#123456789ABC" has
  // 4 and becomes 0x12569A.
  if (hex.size() == 3 || hex.size() == 6 || hex.size() == 12) digits = hex.size() / 3;
  if (digits == 0) throw ArtError(where + ": bad hex colour \"" + value + "\"");
  std::uint32_t rgb = 0;
  for (std::size_t channel = 0; channel < 3; ++channel) {
    // The top byte of each channel; a single digit stands for itself twice.
    int high = HexDigit(hex[channel * digits]);
    int low = digits == 1 ? high : HexDigit(hex[channel * digits + 1]);
    rgb = (rgb << 8) | static_cast<std::uint32_t>(high * 16 + low);
  }
  return rgb;
}

}  // namespace

Image ReadXpm(std::string_view text, const std::string& name) {
  if (text.find("XPM") == std::string_view::npos) throw ArtError(name + ": not an XPM file");
  std::vector<std::string> strings = QuotedStrings(text, name);
  if (strings.empty()) throw ArtError(name + ": no values line");

  std::istringstream values(strings[0]);
  int width = 0;
  int height = 0;
  int colours = 0;
  int charsPerPixel = 0;
  // The limit of 4096 on each side caps the pixel buffer reserved below at 16,777,216 entries.
  if (!(values >> width >> height >> colours >> charsPerPixel) || width <= 0 || height <= 0 || colours <= 0 ||
      charsPerPixel <= 0 || width > 4096 || height > 4096) {
    throw ArtError(name + ": bad values line \"" + strings[0] + "\"");
  }
  const auto cpp = static_cast<std::size_t>(charsPerPixel);
  const auto rows = static_cast<std::size_t>(height);
  const auto columns = static_cast<std::size_t>(width);
  // With 2 colours and 3 rows there must be 6 strings: the values line, strings 1 and 2 for the
  // colours, and 3 to 5 for the rows. Further strings are ignored.
  if (strings.size() < 1 + static_cast<std::size_t>(colours) + rows) {
    throw ArtError(name + ": fewer colour or pixel lines than the values line says");
  }

  Image image;
  image.width = width;
  image.height = height;
  std::map<std::string, std::uint32_t> table;
  for (std::size_t i = 1; i <= static_cast<std::size_t>(colours); ++i) {
    const std::string& line = strings[i];
    const std::string where = name + ": colour line " + std::to_string(i);
    if (line.size() < cpp) throw ArtError(where + ": too short");
    // The key is cut by length, not at white space, because a space may itself be a key character.
    std::string key = line.substr(0, cpp);
    std::istringstream rest(line.substr(cpp));
    std::string word;
    std::string colour;
    bool found = false;
    while (rest >> word) {
      if (word == "c") {
        if (!(rest >> colour)) throw ArtError(where + ": \"c\" without a colour");
        // Colour names may have spaces ("light blue"); hex and None never do.
        found = true;
        break;
      }
      // Drops the value that belongs to another key, so a value that happens to be "c" is not
      // mistaken for the colour key.
      rest >> word;
    }
    if (!found) throw ArtError(where + ": no \"c\" colour");
    if (table.count(key) != 0) throw ArtError(where + ": key \"" + key + "\" defined twice");
    std::uint32_t rgb = ParseColour(colour, where);
    table[key] = rgb;
    // Two keys may share a colour, which is then listed once. Transparent is listed like any other
    // colour.
    if (std::find(image.colourOrder.begin(), image.colourOrder.end(), rgb) == image.colourOrder.end()) {
      image.colourOrder.push_back(rgb);
    }
  }

  image.pixels.reserve(rows * columns);
  for (std::size_t y = 0; y < rows; ++y) {
    const std::string& line = strings[1 + static_cast<std::size_t>(colours) + y];
    const std::string where = name + ": pixel row " + std::to_string(y);
    // The exact length guarantees that each substr below yields a full key.
    if (line.size() != columns * cpp) {
      throw ArtError(where + ": " + std::to_string(line.size()) + " characters, expected " +
                     std::to_string(columns * cpp));
    }
    for (std::size_t x = 0; x < columns; ++x) {
      auto it = table.find(line.substr(x * cpp, cpp));
      if (it == table.end()) {
        throw ArtError(where + ": undefined key \"" + line.substr(x * cpp, cpp) + "\" at column " +
                       std::to_string(x));
      }
      image.pixels.push_back(it->second);
    }
  }
  // Keep only the colours the pixels use, in their defined order.
  std::vector<std::uint32_t> used;
  for (std::uint32_t rgb : image.colourOrder) {
    if (std::find(image.pixels.begin(), image.pixels.end(), rgb) != image.pixels.end()) used.push_back(rgb);
  }
  image.colourOrder = used;
  return image;
}

}  // namespace punitama::artgen
