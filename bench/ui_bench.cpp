// The window system's costs: a message sent to a window of another thread and answered there,
// and a 640 x 480 window from InvalidateRect until its new pixels reached the presenter (the
// headless one by default; JOV_DISPLAY=sdl under a display measures SDL's).
#include <benchmark/benchmark.h>

#include "platform/core/Clock.h"
#include "platform/core/Events.h"
#include "platform/core/Handles.h"
#include "platform/core/Threads.h"
#include "platform/gdi/WinGdi.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"

namespace {

// Numbers from WM_USER up are free for a window class's own use, so this cannot collide with a
// system message.
constexpr UINT kEcho = WM_USER + 1;

// Answers kEcho with wParam + 1, which lets the sender check that the reply belongs to its own
// message.
LRESULT BenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kEcho) return static_cast<LRESULT>(wParam + 1);
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // The cast keeps the low byte of the tick count, so the blue changes over time: tick 300 gives
    // 300 - 256 = 44.
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, static_cast<BYTE>(GetTickCount())));
    FillRect(dc, &paint.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The static initialiser runs once, however often the library calls the benchmark functions;
// registering the same class name twice would fail.
void RegisterBenchClass() {
  static const ATOM atom = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = BenchWindowProc;
    windowClass.lpszClassName = "JovBenchWindow";
    return RegisterClassA(&windowClass);
  }();
  (void)atom;
}

// Lives on the stack of the benchmark that starts the thread, so that function must wait for the
// thread before it returns.
struct ReceiverThread {
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HWND window = nullptr;
  HANDLE thread = nullptr;

  // Creates the window here because a sent message is handled by the thread that created its
  // window. The event is set after the handle is stored, so whoever waited on it can read window.
  static DWORD Run(LPVOID self) {
    auto* receiver = static_cast<ReceiverThread*>(self);
    receiver->window = CreateWindowExA(0, "JovBenchWindow", "receiver", WS_POPUP, 0, 0, 10, 10,
                                       nullptr, nullptr, nullptr, nullptr);
    SetEvent(receiver->ready);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    // Only the creating thread may destroy a window, so this follows the loop here.
    DestroyWindow(receiver->window);
    return 0;
  }
};

void BM_SendMessageAcrossThreads(benchmark::State& state) {
  RegisterBenchClass();
  ReceiverThread receiver;
  receiver.thread = CreateThread(nullptr, 0, &ReceiverThread::Run, &receiver, 0, nullptr);
  WaitForSingleObject(receiver.ready, INFINITE);
  WPARAM sent = 0;
  for (auto _ : state) {
    // Blocks until the other thread has run the window procedure, so one iteration is a full round
    // trip.
    LRESULT answer = SendMessageA(receiver.window, kEcho, sent, 0);
    if (answer != static_cast<LRESULT>(sent + 1)) state.SkipWithError("wrong answer");
    ++sent;
  }
  state.SetItemsProcessed(state.iterations());
  // GetMessageA returns 0 for WM_QUIT, which ends the receiver's loop.
  PostMessageA(receiver.window, WM_QUIT, 0, 0);
  WaitForSingleObject(receiver.thread, INFINITE);
  CloseHandle(receiver.thread);
  CloseHandle(receiver.ready);
}
// The receiver's work and the waiting do not show in this thread's CPU time, hence wall-clock
// time.
BENCHMARK(BM_SendMessageAcrossThreads)->UseRealTime();

void BM_InvalidateToPresented640x480(benchmark::State& state) {
  RegisterBenchClass();
  HWND window = CreateWindowExA(0, "JovBenchWindow", "painted", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                nullptr, nullptr, nullptr, nullptr);
  // Gets the first paint done before timing starts.
  UpdateWindow(window);
  for (auto _ : state) {
    InvalidateRect(window, nullptr, FALSE);
    // UpdateWindow paints at once; EndPaint hands the pixels to the presenter.
    UpdateWindow(window);
  }
  state.SetItemsProcessed(state.iterations());
  DestroyWindow(window);
}
BENCHMARK(BM_InvalidateToPresented640x480)->UseRealTime();

}  // namespace
