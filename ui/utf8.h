#pragma once
// The game's texts are UTF-16; traces, logs and test messages are UTF-8.

#include <string>
#include <string_view>

namespace punitama {

// UTF-8 of a UTF-16 text; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

}  // namespace punitama
