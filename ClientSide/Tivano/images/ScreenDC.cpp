/*
 * Pairs GetDC with ReleaseDC on the null window, skipping a null handle.
 */
#include "images/ScreenDC.h"

#include "platform/ui/Painting.h"

CScreenDC::CScreenDC() : m_hDC(::GetDC(nullptr)) {}

CScreenDC::~CScreenDC() {
  if (m_hDC) ::ReleaseDC(nullptr, m_hDC);
}
