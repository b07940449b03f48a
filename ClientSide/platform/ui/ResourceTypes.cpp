/*
 * Checks that a module's resource tables are complete and consistent, answering only yes or no and
 * stopping at the first failure. IsWellFormedModule passes each table, with the check for its
 * entries, to AllWellFormed, which also requires unique ids. Pictures are left to
 * IsWellFormedImage, and menus are walked recursively.
 */
#include "platform/ui/ResourceTypes.h"

#include <set>

namespace plat {

namespace {

// Deep enough for any menu a person can use; the bound also keeps a table whose child pointer
// loops back to an ancestor from sending the check into endless recursion.
constexpr int kMaxMenuDepth = 8;

bool AreWellFormedMenuItems(std::span<const MenuItemTemplate> items, int depth) {
  // The top level counts as depth 1, so eight nested levels pass and a ninth fails. An empty popup
  // fails too.
  if (items.empty() || depth > kMaxMenuDepth) return false;
  for (const MenuItemTemplate& item : items) {
    if (item.IsSeparator()) {
      // A separator carries nothing else: text, an id or children make the entry contradictory.
      if (item.text || item.id || item.IsPopup() || item.childCount) return false;
    } else if (item.IsPopup()) {
      if (!item.text || !item.children || !AreWellFormedMenuItems(item.Children(), depth + 1))
        return false;
    } else if (!item.text || item.childCount) {
      return false;
    }
  }
  return true;
}

bool IsWellFormedMenu(const MenuTemplate& menu) { return AreWellFormedMenuItems(menu.items, 1); }

bool IsWellFormedDialog(const DialogTemplate& dialog) {
  if (!dialog.caption || dialog.cx <= 0 || dialog.cy <= 0) return false;
  // Face name and point size matter only when the style asks for a font; without DS_SETFONT they
  // may be missing.
  if ((dialog.style & DS_SETFONT) && (!dialog.faceName || !*dialog.faceName || dialog.pointSize == 0))
    return false;
  std::set<int> ids;
  for (const DialogItemTemplate& item : dialog.items) {
    // The text may be empty but not null.
    if (!item.windowClass || !*item.windowClass || !item.text) return false;
    if (item.cx < 0 || item.cy < 0) return false;
    // IDC_STATIC may repeat within a dialog; any other id has to be unique there.
    if (item.id != IDC_STATIC && !ids.insert(item.id).second) return false;
  }
  return true;
}

bool IsWellFormedString(const StringResource& entry) { return entry.text && *entry.text; }

bool IsWellFormedCursor(const CursorResource& cursor) {
  // The hot spot must be a pixel of the picture: with a width of 32, x runs from 0 to 31.
  return IsWellFormedImage(cursor.art) && cursor.hotSpot.x >= 0 && cursor.hotSpot.y >= 0 &&
         cursor.hotSpot.x < cursor.art.width && cursor.hotSpot.y < cursor.art.height;
}

bool IsWellFormedIcon(const IconResource& icon) { return IsWellFormedImage(icon.art); }

bool IsWellFormedBitmap(const BitmapResource& bitmap) { return IsWellFormedImage(bitmap.art); }

bool IsWellFormedClip(const AnimationResource& entry) {
  const AnimationClip* clip = entry.clip;
  if (!clip || clip->width <= 0 || clip->height <= 0 || clip->frameMs == 0 || clip->frames.empty())
    return false;
  // Four bytes per pixel, so a 64 by 48 frame needs 12288 bytes. Widening before multiplying keeps
  // the product out of int arithmetic.
  const size_t frameBytes = static_cast<size_t>(clip->width) * clip->height * 4;
  for (const std::vector<uint8_t>& frame : clip->frames)
    if (frame.size() != frameBytes) return false;
  return true;
}

bool IsWellFormedVersion(const VersionInfo& version) {
  for (const VersionString& entry : version.strings)
    if (!entry.key || !*entry.key || !entry.value) return false;
  return true;
}

template <typename T, typename Check>
bool AllWellFormed(std::span<const T> table, Check check) {
  // The set lives for one call, so a string and a menu may share an id while two strings may not.
  // An empty table passes.
  std::set<UINT> ids;
  for (const T& entry : table)
    if (!ids.insert(entry.id).second || !check(entry)) return false;
  return true;
}

}  // namespace

// Version information is optional: a null pointer passes, but one that is present is checked.
bool IsWellFormedModule(const ModuleResources& resources) {
  return AllWellFormed(resources.strings, IsWellFormedString) &&
         AllWellFormed(resources.menus, IsWellFormedMenu) &&
         AllWellFormed(resources.dialogs, IsWellFormedDialog) &&
         AllWellFormed(resources.cursors, IsWellFormedCursor) &&
         AllWellFormed(resources.icons, IsWellFormedIcon) &&
         AllWellFormed(resources.bitmaps, IsWellFormedBitmap) &&
         AllWellFormed(resources.animations, IsWellFormedClip) &&
         (!resources.version || IsWellFormedVersion(*resources.version));
}

}  // namespace plat
