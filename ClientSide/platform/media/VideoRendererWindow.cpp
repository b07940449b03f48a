/*
 * Shows the newest decoded frame in a window of its own and hands that window's input on to a
 * drain window. The constructor passes its State to the window as creation data, and the procedure
 * picks it up from there, so painting, input and activation are handled without the C++ object.
 * SetDrain and NotifyDeactivation only change fields that the procedure reads at the next message.
 * The State outlives the window, because the destructor destroys the window first.
 */
#include "platform/media/VideoRendererWindow.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/media/FrameScaler.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"

namespace plat {

namespace {

constexpr char kClassName[] = "JovVideoRenderer";

// The frame converted and scaled into `client`, black without one. When the whole client area
// is visible, as it is for a video window that nothing covers, the converter writes straight into
// the window's backing store; otherwise into a picture of its own, whose visible parts are copied.
void PaintFrame(HDC dc, const CRect& client, const DecodedFrame* frame, FrameScaler& scaler) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  // An empty client area has no pixels to scale to, so nothing is drawn.
  if (!context || client.IsRectEmpty()) return;
  LockedCanvas locked = context->Lock();
  Canvas& canvas = locked.Get();
  Surface& surface = canvas.GetSurface();
  const CPoint origin = canvas.Origin();
  const CSize size = client.Size();
  auto at = [&](int x, int y) {
    // Four bytes a pixel, counted from the surface's start: with the origin at (10, 20) and a
    // stride of 4000, client point (0, 0) lies at byte 20 * 4000 + 10 * 4 = 80040.
    return surface.Data() + static_cast<size_t>(y + origin.y) * surface.Stride() + static_cast<size_t>(x + origin.x) * 4;
  };
  const bool whole = canvas.Clip().size() == 1 && canvas.Clip().front() == client;
  // A refusal from the scaler is not final here: the frame is tried again into the picture below,
  // and black is painted if that fails too.
  if (frame && whole && scaler.Scale(*frame, at(client.left, client.top), surface.Stride(), size)) return;
  std::vector<uint8_t> picture(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy) * 4);
  if (!frame || !scaler.Scale(*frame, picture.data(), size.cx * 4, size)) {
    canvas.FillRect(client, canvas.Pixel(RGB(0, 0, 0)));
    return;
  }
  // The picture's rows are packed, size.cx * 4 bytes each. In a client area at (0, 0) that is 320
  // wide, a part starting at (16, 2) is copied from byte (2 * 320 + 16) * 4 = 2624.
  for (const CRect& visible : canvas.Clip()) {
    CRect part;
    if (!part.IntersectRect(visible, client)) continue;
    for (int y = part.top; y < part.bottom; ++y)
      std::memcpy(at(part.left, y),
                  picture.data() + (static_cast<size_t>(y - client.top) * size.cx + (part.left - client.left)) * 4,
                  static_cast<size_t>(part.Width()) * 4);
  }
}

bool IsInput(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || (message >= WM_KEYFIRST && message <= WM_KEYLAST);
}

}  // namespace

// What the window procedure needs; only the window's thread touches it.
struct VideoRendererWindow::State {
  std::shared_ptr<GstVideoOutput> frames;
  FrameScaler scaler;
  HWND drain = nullptr;
  HWND deactivationTarget = nullptr;
  UINT deactivationMessage = 0;
};

VideoRendererWindow::VideoRendererWindow(std::shared_ptr<GstVideoOutput> frames,
                                         const VideoWindowPlacement& placement)
    : m_state(std::make_unique<State>()) {
  m_state->frames = std::move(frames);
  // Registered once, by the first window made, and shared by later ones. A failure is remembered
  // too, and leaves their handles null.
  static const ATOM registered = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &VideoRendererWindow::Procedure;
    windowClass.lpszClassName = kClassName;
    return RegisterClassA(&windowClass);
  }();
  if (!registered) return;
  const CRect& r = placement.rect;
  // WM_NCCREATE arrives inside this call, before m_window is assigned, so the procedure must work
  // from its own window argument.
  m_window = CreateWindowExA(0, kClassName, "Video", placement.style & ~WS_VISIBLE, r.left, r.top, r.Width(),
                             r.Height(), placement.parent, nullptr, nullptr, m_state.get());
}

VideoRendererWindow::~VideoRendererWindow() {
  // WM_NCDESTROY is handled during this call, while m_state is still alive; members are released
  // only after the destructor's body.
  if (IsWindow(m_window)) DestroyWindow(m_window);
}

void VideoRendererWindow::SetDrain(HWND drain) { m_state->drain = drain; }

void VideoRendererWindow::NotifyDeactivation(HWND target, UINT message) {
  m_state->deactivationTarget = target;
  m_state->deactivationMessage = message;
}

LRESULT VideoRendererWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcA(window, message, wParam, lParam);
  }
  auto* state = reinterpret_cast<State*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // Messages can arrive before WM_NCCREATE has stored the state and after WM_NCDESTROY has cleared
  // it.
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // every pixel is painted from the frame
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client{};
      GetClientRect(window, &client);
      // Holding the shared pointer keeps this frame alive until it is painted, even if a newer one
      // replaces it meanwhile.
      std::shared_ptr<const DecodedFrame> frame = state->frames->NewestFrame();
      PaintFrame(dc, client, frame.get(), state->scaler);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ACTIVATE:
      // The high word of wParam tells whether the window is minimised, so only the low word is
      // compared. Posting lets the receiver destroy this window after the procedure has returned.
      if (LOWORD(wParam) == WA_INACTIVE && state->deactivationTarget)
        PostMessageA(state->deactivationTarget, state->deactivationMessage, reinterpret_cast<WPARAM>(window), 0);
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      break;
    default:
      // Mouse positions stay relative to this window, since lParam is passed on unchanged.
      // Returning 0 keeps the default handling from acting on the same input.
      if (IsInput(message) && state->drain) {
        PostMessageA(state->drain, message, wParam, lParam);
        return 0;
      }
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace plat
