#pragma once
// A menu as a module describes it: a tree of items (text with '&' mnemonics and "\t" accelerator
// text, command id, MF_ flags, popup children), kept in the module's static data and registered
// with the layer (Resources.h). The menu system builds live menus from it. Templates never change
// after registration, so any thread may read them.
#include <cstddef>
#include <span>

#include "platform/core/Types.h"

constexpr UINT MF_STRING = 0x0000u;
constexpr UINT MF_GRAYED = 0x0001u;
constexpr UINT MF_DISABLED = 0x0002u;
constexpr UINT MF_CHECKED = 0x0008u;
constexpr UINT MF_POPUP = 0x0010u;
constexpr UINT MF_SEPARATOR = 0x0800u;

namespace plat {

// A child list is a pointer and a count rather than a span: the item type is not complete yet
// where its own children are declared.
struct MenuItemTemplate {
  LPCSTR text;  // null for a separator
  UINT id;      // the WM_COMMAND id; 0 for separators and popups
  UINT flags;
  const MenuItemTemplate* children;  // the popup's items, MF_POPUP only
  size_t childCount;

  std::span<const MenuItemTemplate> Children() const { return {children, childCount}; }
  bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
  bool IsPopup() const { return (flags & MF_POPUP) != 0; }
};

// Registration refuses a menu the menu system could not build: a popup without text or without
// children, a command without text, a separator with anything but its flag, popups nested more
// than 8 deep.
struct MenuTemplate {
  UINT id;
  std::span<const MenuItemTemplate> items;  // the menu bar level; a context menu has one popup
};

constexpr MenuItemTemplate MenuCommand(LPCSTR text, UINT id, UINT extraFlags = 0) {
  return {text, id, MF_STRING | extraFlags, nullptr, 0};
}

constexpr MenuItemTemplate MenuSeparator() { return {nullptr, 0, MF_SEPARATOR, nullptr, 0}; }

template <size_t N>
constexpr MenuItemTemplate MenuPopup(LPCSTR text, const MenuItemTemplate (&children)[N]) {
  return {text, 0, MF_POPUP, children, N};
}

}  // namespace plat
