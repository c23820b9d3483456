/*
 * Takes a snapshot of the GDI objects, icons, windows and memory the process holds, and turns it
 * into one line of text. The handle counts come from probing every candidate value, the window
 * count from callbacks that add to the census through a pointer. Windows are counted for the
 * calling thread, so the census belongs on the thread that owns them.
 */
#include "gui_census.h"

#include <windows.h>
// After <windows.h>.
#include <psapi.h>

namespace punitama::reliability {

namespace {

// Handles are looked up by their low word, so every slot can be tried.
constexpr unsigned kGdiSlots = 0x10000;
// User handles are even values from 0x20 on.
constexpr unsigned kFirstUserHandle = 0x20;
// The last handle tried is 0x20 + 2 * 0x7FE7 = 0xFFEE.
constexpr unsigned kUserSlots = 0x7FE8;

BOOL CALLBACK CountChild(HWND, LPARAM count) {
  ++*reinterpret_cast<unsigned long*>(count);
  return TRUE;
}

BOOL CALLBACK CountWindow(HWND window, LPARAM count) {
  ++*reinterpret_cast<unsigned long*>(count);
  // EnumChildWindows descends into grandchildren itself, so CountChild must not recurse or they
  // would count twice.
  EnumChildWindows(window, CountChild, count);
  return TRUE;
}

}  // namespace

std::string GuiCensus::Line() const {
  return "gdi " + std::to_string(gdiObjects) + " icons " + std::to_string(icons) + " windows " +
         std::to_string(windows) + " gui-gdi " + std::to_string(guiGdi) + " gui-user " +
         std::to_string(guiUser) + " resident " + std::to_string(residentBytes) + " private " +
         std::to_string(privateBytes);
}

GuiCensus TakeGuiCensus() {
  GuiCensus census;
  // GDI first: reading an icon below makes (and frees) two bitmaps.
  for (unsigned slot = 1; slot < kGdiSlots; ++slot) {
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(slot))) != 0) ++census.gdiObjects;
  }
  for (unsigned slot = 0; slot < kUserSlots; ++slot) {
    const auto handle = reinterpret_cast<HICON>(static_cast<ULONG_PTR>(kFirstUserHandle + 2 * slot));
    ICONINFO info{};
    if (GetIconInfo(handle, &info) == FALSE) continue;
    ++census.icons;
    // GetIconInfo hands over copies of the bitmaps; left undeleted, they would raise the next
    // census's GDI count.
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  }
  EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&census.windows));
  census.guiGdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  census.guiUser = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof(memory);
  // The size passed tells the call that the longer structure, with PrivateUsage, is there to fill.
  // On failure both byte counts stay 0.
  if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                           sizeof(memory)) != FALSE) {
    census.residentBytes = memory.WorkingSetSize;
    census.privateBytes = memory.PrivateUsage;
  }
  return census;
}

}  // namespace punitama::reliability
