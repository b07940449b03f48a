#pragma once
// Sending, posting and retrieving window messages. SendMessage to a window of the calling thread
// runs its procedure at once; to a window of another thread it waits for that thread to handle
// it, serving the messages other threads send to the caller meanwhile, and gives 0 when the
// caller is cancelled or the window (or its thread) goes first. PostMessage and PostQuitMessage
// are safe from any thread; GetMessage, PeekMessage and DispatchMessage work on the calling
// thread's own queue, which hands out sent messages first (by handling them), then posted
// messages, then input, then WM_PAINT for invalid windows, then WM_TIMER for due timers.
#include "platform/ui/Messages.h"

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(window, message, wParam, lParam);
}

// A null window posts to the calling thread's queue. FALSE for a stale window or one whose thread
// has ended.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessageA(window, message, wParam, lParam);
}

// WM_QUIT comes once the posted messages before it are taken.
void PostQuitMessage(int exitCode);

// Waits for a message: TRUE for any message but WM_QUIT, 0 for WM_QUIT, -1 for a filter window
// that is not the caller's or when the calling thread is cancelled while it waits. A filter
// window takes only that window's messages; a range of 0, 0 takes every message.
BOOL GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax);
inline BOOL GetMessage(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
  return GetMessageA(message, window, filterMin, filterMax);
}

// The same without waiting: FALSE when nothing is there. PM_REMOVE takes the message; WM_PAINT
// stays until the window is validated and WM_TIMER until it is removed, whatever the flags.
BOOL PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
inline BOOL PeekMessage(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  return PeekMessageA(message, window, filterMin, filterMax, removeFlags);
}

// The kinds of input waiting in the calling thread's queue, asked without handling anything (a
// message another thread sends waits for the next retrieval): QS_KEY, QS_MOUSEMOVE,
// QS_MOUSEBUTTON and QS_SENDMESSAGE of `flags`, in both words. The layer answers those only.
constexpr UINT QS_KEY = 0x0001u;
constexpr UINT QS_MOUSEMOVE = 0x0002u;
constexpr UINT QS_MOUSEBUTTON = 0x0004u;
constexpr UINT QS_SENDMESSAGE = 0x0040u;
constexpr UINT QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
constexpr UINT QS_INPUT = QS_MOUSE | QS_KEY;
DWORD GetQueueStatus(UINT flags);

// Posts WM_CHAR for the keys that type a control character (Return, Escape, Backspace, Tab and
// Control with a letter); printable text comes from the presenter as typed characters and reaches
// the window as WM_CHAR without this. TRUE when it posted.
BOOL TranslateMessage(const MSG* message);

// Runs the message's window procedure (or the timer callback a WM_TIMER names) and gives its
// result; 0 for a stale window or one of another thread.
LRESULT DispatchMessageA(const MSG* message);
inline LRESULT DispatchMessage(const MSG* message) { return DispatchMessageA(message); }

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(procedure, window, message, wParam, lParam);
}
