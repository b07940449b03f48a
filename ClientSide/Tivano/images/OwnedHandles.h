#pragma once
// Owners for the handles the image code holds for one call: a global memory block and a GDI
// object (bitmap or palette), each given back when its owner goes. Any thread, one owner each.
#include <memory>

#include "platform/core/GlobalMemory.h"
#include "platform/gdi/WinGdi.h"

struct GlobalFreer {
  void operator()(void* block) const { GlobalFree(block); }
};
using OwnedGlobal = std::unique_ptr<void, GlobalFreer>;

struct GdiObjectDeleter {
  void operator()(void* object) const { DeleteObject(object); }
};
using OwnedGdiObject = std::unique_ptr<void, GdiObjectDeleter>;
