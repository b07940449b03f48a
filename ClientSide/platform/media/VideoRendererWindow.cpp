#include "platform/media/VideoRendererWindow.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"

namespace plat {

namespace {

constexpr char kClassName[] = "JovVideoRenderer";

// The frame scaled into `client` (nearest pixel; a plain row copy when the sizes agree, which is
// the usual case because the pipeline scales to the window's size), black without a frame.
// Only the DC's visible part is written.
void PaintFrame(HDC dc, const CRect& client, const VideoFrame* frame) {
  std::shared_ptr<DeviceContext> context = DeviceContext::Find(dc);
  if (!context || client.IsRectEmpty()) return;
  LockedCanvas locked = context->Lock();
  Canvas& canvas = locked.Get();
  if (!frame || frame->Width() <= 0 || frame->Height() <= 0) {
    canvas.FillRect(client, canvas.Pixel(RGB(0, 0, 0)));
    return;
  }
  Surface& surface = canvas.GetSurface();
  const CPoint origin = canvas.Origin();
  const int width = client.Width();
  const int height = client.Height();
  const bool sameWidth = frame->Width() == width;
  std::vector<int> columns;
  if (!sameWidth) {
    columns.resize(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
      columns[static_cast<size_t>(x)] = static_cast<int>(static_cast<int64_t>(x) * frame->Width() / width);
  }
  for (const CRect& visible : canvas.Clip()) {
    CRect part;
    if (!part.IntersectRect(visible, client)) continue;
    for (int y = part.top; y < part.bottom; ++y) {
      const int sourceY = static_cast<int>(static_cast<int64_t>(y - client.top) * frame->Height() / height);
      const uint8_t* source = frame->Pixels() + static_cast<ptrdiff_t>(sourceY) * frame->Stride();
      uint8_t* target = surface.Data() + static_cast<size_t>(y + origin.y) * surface.Stride() +
                        static_cast<size_t>(part.left + origin.x) * 4;
      if (sameWidth) {
        std::memcpy(target, source + static_cast<size_t>(part.left - client.left) * 4,
                    static_cast<size_t>(part.Width()) * 4);
        continue;
      }
      auto* out = reinterpret_cast<uint32_t*>(target);
      const auto* in = reinterpret_cast<const uint32_t*>(source);
      for (int x = part.left; x < part.right; ++x) *out++ = in[columns[static_cast<size_t>(x - client.left)]];
    }
  }
}

bool IsInput(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || (message >= WM_KEYFIRST && message <= WM_KEYLAST);
}

}  // namespace

// What the window procedure needs; only the window's thread touches it.
struct VideoRendererWindow::State {
  std::shared_ptr<GstVideoOutput> frames;
  HWND drain = nullptr;
  HWND deactivationTarget = nullptr;
  UINT deactivationMessage = 0;
};

VideoRendererWindow::VideoRendererWindow(std::shared_ptr<GstVideoOutput> frames,
                                         const VideoWindowPlacement& placement)
    : m_state(std::make_unique<State>()) {
  m_state->frames = std::move(frames);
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
      std::shared_ptr<const VideoFrame> frame = state->frames->NewestFrame();
      PaintFrame(dc, client, frame.get());
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE && state->deactivationTarget)
        PostMessageA(state->deactivationTarget, state->deactivationMessage, 0, 0);
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      break;
    default:
      if (IsInput(message) && state->drain) {
        PostMessageA(state->drain, message, wParam, lParam);
        return 0;
      }
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace plat
