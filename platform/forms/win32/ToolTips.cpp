/*
 * Gives controls hover hints through a tooltip window owned by their form. Each control is a tool
 * identified by its own window handle and subclassed so the tooltip sees its mouse moves. The
 * control records the tooltip and host it was added with, so removal can rebuild the same
 * identifying TOOLINFO, and adding a hint again first drops the old entry.
 */
#include "platform/forms/win32/ToolTips.h"

#include <commctrl.h>

#include <stdexcept>

#include "platform/forms/win32/NativeControl.h"
#include "platform/forms/win32/WideText.h"

namespace {

// The size that every version of the common controls accepts.
TOOLINFOW ToolOf(const NativeControl& native, HWND host) {
  TOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  // With TTF_IDISHWND, uId is the control's window, and the tooltip takes its area from that
  // window, so no rectangle is given.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = host;
  tool.uId = reinterpret_cast<UINT_PTR>(native.hwnd);
  return tool;
}

}  // namespace

HWND CreateToolTipWindow(HWND form) {
  const HWND toolTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                         WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr,
                                         ::GetModuleHandleW(nullptr), nullptr);
  if (toolTip == nullptr) throw std::runtime_error("The hint window could not be made.");
  return toolTip;
}

void AddHintTool(NativeControl& native, HWND toolTip, HWND form, const std::string& hint) {
  // Without this step, changing a hint would register the same control a second time.
  RemoveHintTool(native);
  std::wstring text = ToWide(hint);
  TOOLINFOW tool = ToolOf(native, form);
  // The tooltip keeps its own copy of the text.
  tool.lpszText = text.data();
  if (::SendMessageW(toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) == FALSE) {
    throw std::runtime_error("The hint \"" + hint + "\" could not be shown.");
  }
  // These are recorded only after TTM_ADDTOOLW succeeds, so a failed add leaves the control with
  // no tool.
  native.toolTip = toolTip;
  native.toolHost = form;
}

void RemoveHintTool(NativeControl& native) {
  if (native.toolTip == nullptr) return;
  // If the tooltip window is already gone, the fields are only cleared.
  if (::IsWindow(native.toolTip)) {
    TOOLINFOW tool = ToolOf(native, native.toolHost);
    ::SendMessageW(native.toolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  native.toolTip = nullptr;
  native.toolHost = nullptr;
}
