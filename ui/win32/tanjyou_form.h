#pragma once
// TanjyouForm on Win32, built from TanjyouFormDesign: a fixed white window
// with the red frame, the picture with its tool tip and the three labels. It
// owns its window, fonts, brush, tool tip and the twenty pictures; <windows.h>
// stays inside the .cpp.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/platform.h"
#include "ui/win32/wine_host.h"

namespace punitama::win32 {

// Control ids of the birth window's children, so GetDlgItem finds them.
inline constexpr int kImage1Id = 1001;
inline constexpr int kLabel1Id = 1002;
inline constexpr int kLabel2Id = 1003;
inline constexpr int kLabel3Id = 1004;

inline constexpr std::u16string_view kTanjyouFormClass = u"PunitamaTanjyouForm";

class TanjyouForm {
 public:
  // Registers the window class once per process; icon: the window's icon.
  static void RegisterWindowClass(void* instance, void* icon);

  // Creates the window and its controls, hidden. host: how Show activates it.
  // queryUnload runs whenever the window is about to close, for any reason;
  // the close itself never happens.
  TanjyouForm(void* instance, void* icon, Host host, std::function<void()> queryUnload);
  ~TanjyouForm();
  TanjyouForm(const TanjyouForm&) = delete;
  TanjyouForm& operator=(const TanjyouForm&) = delete;

  void SetLabelText(BirthLabel label, std::u16string_view text);
  // Image1 takes the picture of Egg(i), each of its pixels a square of whole
  // device pixels (one up to 175 % display scale), centred in its box.
  void ShowEgg(int outcomeIndex);
  void SetToolTip(std::u16string_view text);
  // Modeless, no owner, in front.
  void Show();

  void* Handle() const;
  // The display scale the window is laid out for now.
  int Dpi() const;
  std::u16string LabelText(BirthLabel label) const;
  // What the tool tip control holds for Image1.
  std::u16string ToolTipText() const;

  struct Parts;

 private:
  std::unique_ptr<Parts> parts_;
};

}  // namespace punitama::win32
