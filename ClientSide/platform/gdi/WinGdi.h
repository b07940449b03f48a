#pragma once
// The drawing functions with the platform's names. Every handle is checked against the layer's
// table, so a stale or foreign handle gets FALSE, 0 or null and nothing is touched. Objects may be
// created, selected and deleted from any thread; one DC is used by one thread at a time, as on
// the platform. Window DCs come from the window system (GetDC, BeginPaint), memory DCs from here.
#include "platform/core/Geometry.h"
#include "platform/gdi/GdiTypes.h"

// Device contexts.
HDC CreateCompatibleDC(HDC dc);  // null: compatible with the screen
// Memory DCs only: a window's DC goes back through ReleaseDC or EndPaint.
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);
int GetDeviceCaps(HDC dc, int index);
int GetClipBox(HDC dc, LPRECT rect);

int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);

// Objects.
HGDIOBJ GetStockObject(int index);
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                 DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                 LPCSTR faceName);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HPALETTE CreatePalette(const LOGPALETTE* palette);
// FALSE for a bitmap that is selected into a DC; a selected pen, brush, font or palette goes
// when it is deselected.
BOOL DeleteObject(HGDIOBJ object);
// Bitmaps only (a BITMAP); a null buffer asks for the size.
int GetObject(HGDIOBJ object, int bytes, LPVOID buffer);

// Drawing.
// Coordinates are the DC's own (the window's client area, or the bitmap); they are clamped to
// the platform's 28-bit range. A thin pen leaves out a line's last pixel; see LineRaster.h and
// PolygonRaster.h for which pixels each call covers.
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL LineTo(HDC dc, int x, int y);
// At least two points; the brush fills (alternate rule), then the pen outlines the closed figure.
BOOL Polygon(HDC dc, const POINT* points, int count);
// Left and top edges in, right and bottom out; a rectangle whose right or bottom comes first is
// empty.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// (x, y) is the top-left corner of the text cell; an opaque background fills the text's extent.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length);
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, SIZE* size);
// SRCCOPY only, clipped to the target's visible part and to the source bitmap or surface;
// negative sizes are refused. Between a monochrome and a colour bitmap the platform's colour
// rules apply (see Blit.h).
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);

// Device-independent bitmaps. The header's sizes are trusted as far as the platform trusts them:
// they are checked for consistency and overflow; callers that know their buffer sizes use the
// checked forms of DibChecked.h.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info,
              UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage);
