/*
 * Converts UTF-16 to UTF-8 in one pass, joining each surrogate pair into one code point before
 * writing it as one to four bytes.
 */
#include "ui/utf8.h"

namespace punitama {

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  // A lower bound, as each unit yields at least one byte; kana and kanji take three.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    const bool low = c >= 0xDC00 && c <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The ++i consumes the low half,
      // so the loop does not meet it again.
      c = 0x10000 + ((c - 0xD800) << 10U) + (text[++i] - 0xDC00U);
    } else if (high || low) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6U)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3FU)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12U)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6U) & 0x3FU)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3FU)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18U)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12U) & 0x3FU)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6U) & 0x3FU)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3FU)));
    }
  }
  return out;
}

}  // namespace punitama
