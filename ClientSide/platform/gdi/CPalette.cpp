/*
 * Makes logical palettes and finds their wrappers by handle, refusing handles of other kinds.
 */
#include "platform/gdi/CPalette.h"

BOOL CPalette::CreatePalette(const LOGPALETTE* palette) {
  return Attach(::CreatePalette(palette));
}

CPalette* CPalette::FromHandle(HPALETTE palette) {
  return dynamic_cast<CPalette*>(CGdiObject::FromHandle(palette));
}
