#pragma once
// What a program outside the layer may learn of a window in one call, without the window
// system's lock or its records: a copy, each field true at the moment it was read. Any thread.
#include <optional>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/Types.h"

namespace plat {

struct WindowSnapshot {
  std::string className;  // the registered class's name
  std::string text;
  CRect rect;             // the window rectangle on the screen
  bool visible = false;   // WS_VISIBLE on the window and every ancestor
};

// Nothing for a null, unknown or destroyed window.
std::optional<WindowSnapshot> SnapshotWindow(HWND window);

// Writes what a top-level window's backing store holds now (frame included) as a PNG at `path`;
// FALSE for a child or unknown window, or when the file cannot be written.
BOOL WriteWindowPng(HWND window, const std::string& path);

}  // namespace plat
