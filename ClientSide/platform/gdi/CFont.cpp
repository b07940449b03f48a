/*
 * Makes fonts from a LOGFONT, from separate values or from a point size; the last fills in a
 * LOGFONT and goes through CreateFontIndirect. Each way ends in Attach.
 */
#include "platform/gdi/CFont.h"

#include <cstring>

#include "platform/gdi/CDC.h"
#include "platform/gdi/DisplayMetrics.h"

BOOL CFont::CreateFontIndirect(const LOGFONT* font) { return Attach(::CreateFontIndirect(font)); }

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                       BYTE outPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                       LPCSTR faceName) {
  return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline,
                             strikeOut, charSet, outPrecision, clipPrecision, quality,
                             pitchAndFamily, faceName));
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc) {
  LOGFONT font = {};
  // The divisor 720 below is 72 points to the inch times ten tenths to the point: size 120 at 96
  // pixels per inch gives 96 * 120 / 720 = 16, so lfHeight is -16.
  int pixelsPerInch = dc ? ::GetDeviceCaps(dc->GetSafeHdc(), LOGPIXELSY) : plat::kPixelsPerInch;
  // A negative height asks for the character height, which is what a point size measures.
  font.lfHeight = -MulDiv(pixelsPerInch, pointSize, 720);
  font.lfWeight = FW_NORMAL;
  // The structure starts zeroed, so leaving out the last character keeps the name terminated; a
  // longer name is cut.
  if (faceName) std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&font);
}

CFont* CFont::FromHandle(HFONT font) { return dynamic_cast<CFont*>(CGdiObject::FromHandle(font)); }
