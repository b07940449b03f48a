#include "platform/media/VideoRendererWindow.h"

#include <cstdint>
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

// Where the frame goes in `client`: all of it, or the largest rectangle of the frame's shape,
// centred, as the control fits the picture to its own window.
CRect PictureRect(const CRect& client, CSize frame, PictureFit fit) {
  if (fit == PictureFit::Fill || frame.cx <= 0 || frame.cy <= 0) return client;
  CSize size = client.Size();
  // Compared across, so no rounding decides which side is the long one.
  if (static_cast<int64_t>(size.cx) * frame.cy > static_cast<int64_t>(size.cy) * frame.cx)
    size.cx = static_cast<int>(static_cast<int64_t>(size.cy) * frame.cx / frame.cy);
  else
    size.cy = static_cast<int>(static_cast<int64_t>(size.cx) * frame.cy / frame.cx);
  const CPoint at(client.left + (client.Width() - size.cx) / 2, client.top + (client.Height() - size.cy) / 2);
  return CRect(at, size);
}

// True when `frame` is the picture ready to copy: BGRx at `size` exactly.
bool IsReadyAt(const DecodedFrame& frame, CSize size) {
  return GST_VIDEO_INFO_FORMAT(&frame.Info()) == GST_VIDEO_FORMAT_BGRx && frame.Size() == size;
}

// The picture in its rectangle, black around it and without a frame. The video branch makes
// each frame at the size the window shows it, so painting copies its rows; a frame made before
// the window's size or shape changed (or while the branch stood still, paused) is converted and
// scaled here instead, from the decoded frame. When the window's visible area takes in the
// whole picture, as it does for a video window that nothing covers, the converter writes
// straight into the window's backing store; otherwise into a picture of its own, whose visible
// parts are copied.
void PaintFrame(HDC dc, const CRect& client, GstVideoOutput& output, FrameScaler& scaler, PictureFit fit) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  if (!context || client.IsRectEmpty()) return;
  const GstVideoOutput::Frames frames = output.NewestFrames();
  const CRect target = frames.shown ? PictureRect(client, frames.decoded->DisplaySize(), fit) : client;
  // Asked before the canvas is locked: the branch hears of it on this thread.
  if (frames.shown) output.ShowAt(target.Size());
  LockedCanvas locked = context->Lock();
  Canvas& canvas = locked.Get();
  const uint32_t black = canvas.Pixel(RGB(0, 0, 0));
  if (!frames.shown) {
    canvas.FillRect(client, black);
    return;
  }
  const CRect bars[] = {CRect(client.left, client.top, client.right, target.top),
                        CRect(client.left, target.bottom, client.right, client.bottom),
                        CRect(client.left, target.top, target.left, target.bottom),
                        CRect(target.right, target.top, client.right, target.bottom)};
  for (const CRect& bar : bars)
    if (!bar.IsRectEmpty()) canvas.FillRect(bar, black);
  Surface& surface = canvas.GetSurface();
  const CPoint origin = canvas.Origin();
  const CSize size = target.Size();
  auto at = [&](int x, int y) {
    return surface.Data() + static_cast<size_t>(y + origin.y) * surface.Stride() + static_cast<size_t>(x + origin.x) * 4;
  };
  const uint8_t* rows = nullptr;
  size_t rowBytes = 0;
  std::vector<uint8_t> picture;
  if (IsReadyAt(*frames.shown, size)) {
    const GstVideoFrame* ready = frames.shown->Mapped();
    rows = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(ready, 0));
    rowBytes = static_cast<size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(ready, 0));
  } else {
    CRect covered;
    const bool whole = canvas.Clip().size() == 1 && covered.IntersectRect(canvas.Clip().front(), target) && covered == target;
    if (whole && scaler.Scale(*frames.decoded, at(target.left, target.top), surface.Stride(), size)) return;
    picture.resize(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy) * 4);
    if (!scaler.Scale(*frames.decoded, picture.data(), size.cx * 4, size)) {
      canvas.FillRect(target, black);
      return;
    }
    rows = picture.data();
    rowBytes = static_cast<size_t>(size.cx) * 4;
  }
  for (const CRect& visible : canvas.Clip()) {
    CRect part;
    if (!part.IntersectRect(visible, target)) continue;
    for (int y = part.top; y < part.bottom; ++y)
      std::memcpy(at(part.left, y), rows + static_cast<size_t>(y - target.top) * rowBytes + static_cast<size_t>(part.left - target.left) * 4,
                  static_cast<size_t>(part.Width()) * 4);
  }
}

bool IsInput(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || (message >= WM_KEYFIRST && message <= WM_KEYLAST);
}

// Mouse messages carry the point in the client coordinates of the window they are for, so the
// drain gets it in its own: a click on the picture means the point of the drain under it. The
// wheel's point is on the screen already, and keys carry none.
LPARAM DrainPoint(HWND window, HWND drain, UINT message, LPARAM lParam) {
  if (message < WM_MOUSEFIRST || message > WM_MOUSELAST || message == WM_MOUSEWHEEL) return lParam;
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (!ClientToScreen(window, &point) || !ScreenToClient(drain, &point)) return lParam;
  return PointToLParam(point.x, point.y);
}

}  // namespace

// What the window procedure needs; only the window's thread touches it.
struct VideoRendererWindow::State {
  std::shared_ptr<GstVideoOutput> frames;
  FrameScaler scaler;
  PictureFit fit = PictureFit::Fill;
  HWND drain = nullptr;
  HWND deactivationTarget = nullptr;
  UINT deactivationMessage = 0;
};

VideoRendererWindow::VideoRendererWindow(std::shared_ptr<GstVideoOutput> frames,
                                         const VideoWindowPlacement& placement)
    : m_state(std::make_unique<State>()) {
  m_state->frames = std::move(frames);
  m_state->fit = placement.fit;
  static const ATOM registered = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &VideoRendererWindow::Procedure;
    windowClass.lpszClassName = kClassName;
    return RegisterClassA(&windowClass);
  }();
  if (!registered) return;
  const CRect& r = placement.rect;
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
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // every pixel is painted from the frame
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client{};
      GetClientRect(window, &client);
      PaintFrame(dc, client, *state->frames, state->scaler, state->fit);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE && state->deactivationTarget)
        PostMessageA(state->deactivationTarget, state->deactivationMessage, reinterpret_cast<WPARAM>(window), 0);
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      break;
    default:
      if (IsInput(message) && state->drain) {
        PostMessageA(state->drain, message, wParam, DrainPoint(window, state->drain, message, lParam));
        return 0;
      }
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace plat
