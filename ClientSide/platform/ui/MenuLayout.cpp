/*
 * Works out the rectangles of a popup menu's items, finds the item under a point and paints the
 * menu. LayOutMenu turns a MenuView into a MenuGeometry, which ItemAt and PaintMenu then read side
 * by side with the view. Both match geometry.items[i] to view.items[i], so they need the same view
 * the geometry was made from, with its item count unchanged.
 */
#include "platform/ui/MenuLayout.h"

#include <algorithm>

#include "platform/gdi/CDC.h"
#include "platform/ui/ControlLook.h"

namespace plat {
namespace {

constexpr int kFrame = 3;
constexpr int kItemHeight = 18;
constexpr int kSeparatorHeight = 9;
constexpr int kCheckColumn = 17;
constexpr int kArrowColumn = 17;
constexpr int kAcceleratorGap = 16;

// The label and the accelerator text of an item ("&Play\tSpace"); line breaks in the label are
// not shown.
void Split(const CString& text, CString& label, CString& accelerator) {
  // Only the first tab splits: "&Play\tSpace" has it at index 5, giving "&Play" and "Space".
  // Without a tab the whole text is the label.
  int tab = text.Find('\t');
  CString left = tab < 0 ? text : text.Left(tab);
  accelerator = tab < 0 ? CString() : text.Mid(tab + 1);
  label = CString();
  for (int i = 0; i < left.GetLength(); ++i)
    if (left[i] != '\n' && left[i] != '\r') label += left[i];
}

}  // namespace

MenuGeometry LayOutMenu(const MenuView& view) {
  MenuGeometry geometry;
  CDC measure;
  measure.CreateCompatibleDC(nullptr);
  int labelWidth = 0, acceleratorWidth = 0;
  for (const MenuView::Item& item : view.items) {
    if (item.flags & MF_SEPARATOR) continue;
    CString label, accelerator;
    Split(item.text, label, accelerator);
    labelWidth = std::max(labelWidth, static_cast<int>(MeasureLabel(measure, label).cx));
    if (!accelerator.IsEmpty())
      acceleratorWidth = std::max(acceleratorWidth, static_cast<int>(MeasureLabel(measure, accelerator).cx));
  }
  // With a label of 80 and an accelerator of 30 this is 17 + 80 + 16 + 30 + 17 = 160, so the menu
  // is 166 wide and acceleratorLeft is 116. The gap is left out when no item has an accelerator.
  int inner = kCheckColumn + labelWidth + (acceleratorWidth ? kAcceleratorGap + acceleratorWidth : 0) + kArrowColumn;
  int width = std::max(inner, 60) + 2 * kFrame;
  geometry.acceleratorLeft = kFrame + kCheckColumn + labelWidth + kAcceleratorGap;
  int y = kFrame;
  // Separators get a rectangle too, which keeps the indices equal to the view's. Command,
  // separator, command gives 3 to 21, 21 to 30 and 30 to 48, and a total height of 51.
  for (const MenuView::Item& item : view.items) {
    int height = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    geometry.items.emplace_back(kFrame, y, width - kFrame, y + height);
    y += height;
  }
  geometry.size = CSize(width, y + kFrame);
  return geometry;
}

int ItemAt(const MenuGeometry& geometry, const MenuView& view, CPoint point) {
  // PtInRect leaves out the bottom edge, so a point on the border of two items belongs to the
  // lower one.
  for (size_t i = 0; i < geometry.items.size(); ++i)
    if (geometry.items[i].PtInRect(point)) return (view.items[i].flags & MF_SEPARATOR) ? -1 : static_cast<int>(i);
  return -1;
}

void PaintMenu(CDC& dc, const MenuView& view, const MenuGeometry& geometry, int selected) {
  CRect whole(0, 0, geometry.size.cx, geometry.size.cy);
  dc.FillSolidRect(&whole, kFaceColor);
  DrawEdge(dc, whole, Edge::Raised);
  for (size_t i = 0; i < view.items.size(); ++i) {
    const MenuView::Item& item = view.items[i];
    const CRect& rect = geometry.items[i];
    if (item.flags & MF_SEPARATOR) {
      // A groove of two lines: for a separator from 21 to 30 the dark one is at 24 and the light
      // one at 25.
      int middle = rect.top + rect.Height() / 2 - 1;
      dc.FillSolidRect(rect.left + 1, middle, rect.Width() - 2, 1, kShadowColor);
      dc.FillSolidRect(rect.left + 1, middle + 1, rect.Width() - 2, 1, kHighlightColor);
      continue;
    }
    // A `selected` of -1 equals no index, so nothing is highlighted.
    bool highlighted = static_cast<int>(i) == selected;
    bool grayed = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    if (highlighted) dc.FillSolidRect(&rect, kSelectionColor);
    COLORREF color = highlighted ? (grayed ? kShadowColor : kSelectionTextColor) : kTextColor;
    // Greyed items are etched, except on the highlight, where the etching would not show.
    bool etched = grayed && !highlighted;
    CString label, accelerator;
    Split(item.text, label, accelerator);
    int textHeight = MeasureLabel(dc, "X").cy;
    int y = rect.top + (rect.Height() - textHeight) / 2;
    if (item.flags & MF_CHECKED) DrawCheckMark(dc, rect.left + 5, rect.top + (rect.Height() - 7) / 2 - 1, etched ? kShadowColor : color);
    DrawLabel(dc, rect.left + kCheckColumn, y, label, color, etched);
    if (!accelerator.IsEmpty()) DrawLabel(dc, geometry.acceleratorLeft, y, accelerator, color, etched);
    if (item.popup) {
      // A small triangle pointing right.
      int x = rect.right - 10, middle = rect.top + rect.Height() / 2;
      // The four columns are 7, 5, 3 and 1 pixels high, each starting one pixel lower.
      for (int column = 0; column < 4; ++column)
        dc.FillSolidRect(x + column, middle - 3 + column, 1, 7 - 2 * column, etched ? kShadowColor : color);
    }
  }
}

}  // namespace plat
