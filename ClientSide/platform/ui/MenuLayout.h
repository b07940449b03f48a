#pragma once
// Where the items of a popup menu go and how the menu is drawn: 18-pixel items, 9-pixel
// separators, a check column on the left, the accelerator text right-aligned, an arrow for
// submenus, inside a raised 3-pixel frame. Pure layout and drawing through a DC: any thread.
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/ui/Menus.h"

class CDC;

namespace plat {

struct MenuGeometry {
  CSize size;                // the whole menu window
  std::vector<CRect> items;  // each item, in the window's coordinates
  int acceleratorLeft = 0;   // where the accelerator texts start
};

MenuGeometry LayOutMenu(const MenuView& view);
// The item under `point` (window coordinates), or -1 for separators and the frame.
int ItemAt(const MenuGeometry& geometry, const MenuView& view, CPoint point);
void PaintMenu(CDC& dc, const MenuView& view, const MenuGeometry& geometry, int selected);

}  // namespace plat
