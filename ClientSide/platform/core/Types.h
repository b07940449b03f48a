#pragma once
// The platform's basic scalar types and the small geometry classes the system's code is written
// against. Sizes follow the 32-bit platform the code was written for: LONG and DWORD are 32 bits.
#include <cstdint>

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef unsigned int UINT;
typedef int INT;
typedef char CHAR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef int32_t HRESULT;
typedef DWORD COLORREF;
typedef void* HANDLE;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;

// Window-system and drawing handles: opaque pointers, each its own type so they do not mix.
#define JOV_DECLARE_HANDLE(name) \
  struct name##__;               \
  typedef name##__* name
JOV_DECLARE_HANDLE(HWND);
JOV_DECLARE_HANDLE(HDC);
JOV_DECLARE_HANDLE(HMENU);
JOV_DECLARE_HANDLE(HCURSOR);
JOV_DECLARE_HANDLE(HICON);
JOV_DECLARE_HANDLE(HINSTANCE);
JOV_DECLARE_HANDLE(HBITMAP);
JOV_DECLARE_HANDLE(HBRUSH);
JOV_DECLARE_HANDLE(HPEN);
JOV_DECLARE_HANDLE(HFONT);
JOV_DECLARE_HANDLE(HPALETTE);
JOV_DECLARE_HANDLE(HRGN);
#undef JOV_DECLARE_HANDLE
typedef void* HGDIOBJ;
typedef HINSTANCE HMODULE;

// Security attributes are accepted and ignored wherever the platform takes them.
struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

constexpr DWORD INFINITE = 0xFFFFFFFFu;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr LONG MAKELONG(WORD lo, WORD hi) {
  return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}

// (a * b) / c computed in 64 bits and rounded half away from zero; -1 when c is 0, as the platform does.
int MulDiv(int a, int b, int c);
