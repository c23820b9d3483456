#pragma once
// The game's UTF-16 texts as Windows wide strings and back (wchar_t is 16 bits there).

#include <string>
#include <string_view>

namespace punitama::win32 {

inline std::wstring Wide(std::u16string_view text) { return {text.begin(), text.end()}; }

inline std::u16string FromWide(std::wstring_view text) { return {text.begin(), text.end()}; }

}  // namespace punitama::win32
