/*
 * Describes the visible top-level windows and their direct children as JSON, and clicks a button
 * found by window title and label. Both walk the window tree afresh at each call and keep nothing
 * between calls. Controls nested deeper than one level are neither listed nor pressed. A press
 * goes through SendClick as mouse input at the button's centre.
 */
#include "host/jovplayer/HostWindows.h"

#include <vector>

#include "host/jovplayer/Excerpt.h"
#include "host/jovplayer/HostInput.h"
#include "platform/core/CaseFold.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSnapshot.h"
#include "platform/ui/WindowStyles.h"

namespace jovplayer {
namespace {

std::string TextOf(HWND window) {
  // One byte more than the length, for the terminator GetWindowTextA writes. Resizing to the count
  // it returns drops that byte again: "Open" needs 5 bytes and ends as 4.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The layer has no GetClassName; its window snapshot names the class.
std::string ClassOf(HWND handle) {
  const std::optional<plat::WindowSnapshot> snapshot = plat::SnapshotWindow(handle);
  return snapshot ? snapshot->className : std::string();
}

// The handles are gathered before the caller acts on any of them, so a window that moves in the
// z-order meanwhile does not upset the walk.
std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

// "&Open" becomes "Open" and "A&&B" becomes "A&B"; a single "&" at the very end stays, as no
// character follows it.
std::string WithoutMnemonic(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;  // "&&" stays one "&"
    out += text[i];
  }
  return out;
}

// Window class names ignore case. Check boxes and radio buttons are of this class too.
bool IsButton(HWND window) { return plat::EqualsIgnoringCase(ClassOf(window), "Button"); }

}  // namespace

nlohmann::json ListWindows() {
  nlohmann::json windows = nlohmann::json::array();
  for (HWND top : Children(GetDesktopWindow())) {
    if (!IsWindowVisible(top)) continue;
    CRect rect;
    GetWindowRect(top, &rect);
    nlohmann::json controls = nlohmann::json::array();
    for (HWND child : Children(top)) {
      // BM_GETCHECK goes to buttons alone, as it means nothing to other classes. A box in the
      // indeterminate state is listed as not checked.
      const bool button = IsButton(child);
      controls.push_back({{"id", GetDlgCtrlID(child)},
                          {"class", ClassOf(child)},
                          {"text", TextOf(child)},
                          {"enabled", IsWindowEnabled(child) != FALSE},
                          {"checked", button && SendMessageA(child, BM_GETCHECK, 0, 0) == BST_CHECKED},
                          {"visible", IsWindowVisible(child) != FALSE}});
    }
    windows.push_back({{"title", TextOf(top)},
                       {"rect", {rect.left, rect.top, rect.right, rect.bottom}},
                       {"controls", std::move(controls)}});
  }
  return windows;
}

BOOL PressButton(const std::string& title, const std::string& text, std::string& error) {
  // The first visible window with this exact title decides: if it lacks the button, a second
  // window of the same title is not tried.
  for (HWND top : Children(GetDesktopWindow())) {
    if (!IsWindowVisible(top) || TextOf(top) != title) continue;
    for (HWND child : Children(top)) {
      if (!IsButton(child) || !IsWindowVisible(child)) continue;
      const std::string label = TextOf(child);
      // The plain comparison comes first; without mnemonics, "OK" also finds "&OK".
      if (label != text && WithoutMnemonic(label) != WithoutMnemonic(text)) continue;
      if (!IsWindowEnabled(child)) {
        error = "the button \"" + text + "\" of \"" + title + "\" is disabled";
        return FALSE;
      }
      CRect client;
      GetClientRect(child, &client);
      SendClick(child, client.CenterPoint(), plat::MouseButton::Left, 1);
      // Says that the click was given, not what the button did with it.
      return TRUE;
    }
    error = "\"" + title + "\" has no button \"" + Excerpt(text) + "\"";
    return FALSE;
  }
  error = "no visible window is titled \"" + Excerpt(title) + "\"";
  return FALSE;
}

}  // namespace jovplayer
