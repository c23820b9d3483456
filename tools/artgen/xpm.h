#pragma once

#include <string>
#include <string_view>

#include "image.h"

namespace punitama::artgen {

// Reads an XPM3 image: colours as #RGB, #RRGGBB, #RRRRGGGGBBBB, "black", "white" or
// "None" (transparent) under the "c" key. Throws ArtError naming `name` on any fault.
Image ReadXpm(std::string_view text, const std::string& name);

}  // namespace punitama::artgen
