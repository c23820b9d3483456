#pragma once

#include <windows.h>

namespace punitama::win32 {

// The emblem: the icon of both windows and of the program file.
HICON LoadEmblemIcon(HINSTANCE instance);

// EggIcon(k), k = 2 * RequestType + frame, 0..9, at its own 32 x 32 size.
HICON LoadEggIcon(HINSTANCE instance, int k);

// The corner glyph of command c (1..5) at size x size pixels, drawn for that
// size where the file has it; the caller owns it (DestroyIcon).
HICON LoadCommandGlyph(HINSTANCE instance, int command, int size);

// Egg(i), i = outcome index 0..19: the GIF decoded by WIC into a 64 x 64 top-down
// 32-bit DIB section, unscaled. The caller owns it (DeleteObject); null on failure.
HBITMAP LoadEggPicture(HINSTANCE instance, int i);

}  // namespace punitama::win32
