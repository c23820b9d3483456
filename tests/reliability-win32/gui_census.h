#pragma once
// What a Win32 process holds of the window system and of memory, counted from
// inside it. Wine's GetGuiResources reports nothing, so the GDI objects and the
// icons are counted by walking the handle tables the process can see.

#include <cstdint>
#include <string>

namespace punitama::reliability {

struct GuiCensus {
  unsigned long gdiObjects = 0;  // valid GDI handles of this process
  unsigned long icons = 0;       // icon and cursor handles of this process
  unsigned long windows = 0;     // windows of this thread, children included
  unsigned long guiGdi = 0;      // GetGuiResources, where the system reports it
  unsigned long guiUser = 0;
  std::uint64_t residentBytes = 0;
  std::uint64_t privateBytes = 0;

  std::string Line() const;
};

GuiCensus TakeGuiCensus();

}  // namespace punitama::reliability
