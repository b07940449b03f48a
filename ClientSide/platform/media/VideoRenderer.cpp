#include "platform/media/VideoRenderer.h"

#include <atomic>
#include <cstdint>
#include <utility>

#include "platform/media/MediaErrors.h"
#include "platform/media/MediaEvents.h"
#include "platform/media/VideoRendererWindow.h"
#include "platform/ui/CrossThread.h"
#include "platform/ui/FullScreen.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"

namespace plat {

namespace {

constexpr char kAnchorClass[] = "JovVideoAnchor";
// Posted to the anchor by the full-screen window when another window takes the activation.
constexpr UINT kFullScreenLost = WM_APP + 0x31;
// A disabled video window would swallow the input its drain is waiting for.
constexpr DWORD kRefusedStyles = WS_DISABLED;

// A call's HRESULT travels back from the window thread tagged, so the 0 that RunOnWindowThread
// gives for a window or thread that went away is not taken for S_OK.
constexpr LRESULT kAnswered = LRESULT{1} << 32;
static_assert(sizeof(LRESULT) >= 8, "the answer tag needs a 64-bit LRESULT");

}  // namespace

// The windows on screen, read by the streaming thread that announces new frames.
struct VideoRenderer::Shown {
  std::atomic<HWND> normal{nullptr};
  std::atomic<HWND> full{nullptr};
};

// --- Everything here belongs to the windows' thread, except `anchor`, which is fixed at
// construction and names that thread to the others.
struct VideoRenderer::Windows {
  std::shared_ptr<GstVideoOutput> output;
  std::shared_ptr<GraphEventQueue> events;
  std::shared_ptr<Shown> shown;
  HWND anchor = nullptr;

  DWORD style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  HWND owner = nullptr;
  HWND drain = nullptr;
  CRect rect;
  bool placed = false;  // the rectangle was set, or taken from the native size
  bool visible = false;
  std::unique_ptr<VideoRendererWindow> normal;
  std::unique_ptr<VideoRendererWindow> full;

  static LRESULT AnchorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // A child of the owner only when the style asks for one and there is an owner; otherwise a
  // top-level window (owned when there is an owner).
  DWORD EffectiveStyle() const {
    if (owner && (style & WS_CHILD)) return style & ~WS_POPUP;
    return (style & ~WS_CHILD) | ((style & WS_CHILD) ? WS_POPUP : 0);
  }
  HWND Normal() const { return normal ? normal->Handle() : nullptr; }

  // The layer cannot move a window to another parent, so a new owner gets a new window in the
  // old one's place, and the old one goes.
  void Rebuild() {
    auto made = std::make_unique<VideoRendererWindow>(output, VideoWindowPlacement{EffectiveStyle(), owner, rect});
    made->SetDrain(drain);
    normal = std::move(made);
    shown->normal = Normal();
    ShowNormal();
  }
  void ShowNormal() {
    ShowWindow(Normal(), visible && !full ? SW_SHOWNA : SW_HIDE);
  }
  void EnsurePlaced() {
    if (placed) return;
    placed = true;
    rect = CRect(CPoint(0, 0), output->DisplaySize());
    MoveWindow(Normal(), rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
  }
  HRESULT Place(const CRect& to) {
    if (to.Width() < 0 || to.Height() < 0) return E_INVALIDARG;
    rect = to;
    MoveWindow(Normal(), rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
    return S_OK;
  }
  HRESULT EnterFullScreen() {
    if (full) return S_OK;
    RECT screen{};
    GetWindowRect(GetDesktopWindow(), &screen);
    // The screen's shape is not the picture's: it keeps its own, as it does in the control.
    auto made = std::make_unique<VideoRendererWindow>(
        output, VideoWindowPlacement{WS_POPUP, nullptr, CRect(screen), PictureFit::KeepShape});
    if (!made->Handle()) return E_FAIL;
    made->SetDrain(drain);
    full = std::move(made);
    shown->full = full->Handle();
    ShowWindow(full->Handle(), SW_SHOW);
    SetWindowScreenMode(full->Handle(), ScreenMode::FullScreen);
    // Only now: the activation that showing it moved must not count as losing it.
    full->NotifyDeactivation(anchor, kFullScreenLost);
    ShowNormal();
    return S_OK;
  }
  void LeaveFullScreen() {
    if (!full) return;
    full->NotifyDeactivation(nullptr, 0);
    shown->full = nullptr;
    full.reset();
    ShowNormal();
  }
  void Close() {
    full.reset();
    normal.reset();
    shown->normal = nullptr;
    shown->full = nullptr;
    SetWindowLongPtrA(anchor, GWLP_USERDATA, 0);
    DestroyWindow(anchor);
  }
};

LRESULT VideoRenderer::Windows::AnchorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kFullScreenLost) {
    auto* windows = reinterpret_cast<Windows*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // A loss noted before full screen was left and entered again is not the new window's.
    if (windows && windows->full && windows->full->Handle() == reinterpret_cast<HWND>(wParam)) {
      windows->LeaveFullScreen();
      windows->events->Raise({EC_FULLSCREEN_LOST, 0, 0});
    }
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

VideoRenderer::VideoRenderer(std::shared_ptr<GraphEventQueue> events)
    : m_shown(std::make_shared<Shown>()),
      m_output(std::make_shared<GstVideoOutput>([shown = m_shown] {
        // Each new frame repaints whatever shows it; a window that went meanwhile is a stale
        // handle, which InvalidateRect refuses.
        if (HWND full = shown->full.load()) InvalidateRect(full, nullptr, FALSE);
        else if (HWND normal = shown->normal.load()) InvalidateRect(normal, nullptr, FALSE);
      })),
      m_windows(std::make_shared<Windows>()) {
  static const ATOM registered = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &Windows::AnchorProcedure;
    windowClass.lpszClassName = kAnchorClass;
    return RegisterClassA(&windowClass);
  }();
  Windows& windows = *m_windows;
  windows.output = m_output;
  windows.events = std::move(events);
  windows.shown = m_shown;
  if (registered)
    windows.anchor = CreateWindowExA(0, kAnchorClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtrA(windows.anchor, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&windows));
  windows.Rebuild();
}

VideoRenderer::~VideoRenderer() {
  // The windows' thread closes them; until it does, the task keeps their state alive.
  QueueOnWindowThread(m_windows->anchor, [windows = m_windows] {
    windows->Close();
    return LRESULT{0};
  });
}

HRESULT VideoRenderer::OnWindowThread(std::function<HRESULT(Windows&)> call) {
  if (!m_output->HasVideo()) return E_NOINTERFACE;
  const LRESULT answer = RunOnWindowThread(m_windows->anchor, [windows = m_windows, call = std::move(call)] {
    windows->EnsurePlaced();
    return kAnswered | static_cast<LRESULT>(static_cast<uint32_t>(call(*windows)));
  });
  if (!(answer & kAnswered)) return VFW_E_WRONG_STATE;
  return static_cast<HRESULT>(static_cast<uint32_t>(answer));
}

void VideoRenderer::AutoShow() {
  OnWindowThread([](Windows& windows) {
    windows.visible = true;
    windows.ShowNormal();
    return S_OK;
  });
}

HRESULT VideoRenderer::get_VideoWidth(LONG* width) {
  if (!width) return E_POINTER;
  if (!m_output->HasVideo()) return E_NOINTERFACE;
  *width = m_output->DisplaySize().cx;
  return S_OK;
}

HRESULT VideoRenderer::get_VideoHeight(LONG* height) {
  if (!height) return E_POINTER;
  if (!m_output->HasVideo()) return E_NOINTERFACE;
  *height = m_output->DisplaySize().cy;
  return S_OK;
}

HRESULT VideoRenderer::GetCurrentImage(LONG* bufferSize, LONG* image) {
  return m_output->GetCurrentImage(bufferSize, image);
}

HRESULT VideoRenderer::put_Visible(LONG visible) {
  return OnWindowThread([visible](Windows& windows) {
    windows.visible = visible != OAFALSE;
    windows.ShowNormal();
    return S_OK;
  });
}

HRESULT VideoRenderer::put_WindowStyle(LONG style) {
  const auto bits = static_cast<DWORD>(style);
  if (bits & kRefusedStyles) return E_INVALIDARG;
  return OnWindowThread([bits](Windows& windows) {
    const DWORD before = windows.EffectiveStyle();
    windows.style = bits & ~WS_VISIBLE;
    const DWORD after = windows.EffectiveStyle();
    if ((before ^ after) & (WS_CHILD | WS_POPUP)) {
      windows.Rebuild();
    } else {
      const DWORD visible = static_cast<DWORD>(GetWindowLongPtrA(windows.Normal(), GWL_STYLE)) & WS_VISIBLE;
      SetWindowLongPtrA(windows.Normal(), GWL_STYLE, static_cast<LONG_PTR>(after | visible));
    }
    return S_OK;
  });
}

HRESULT VideoRenderer::put_MessageDrain(OAHWND drain) {
  return OnWindowThread([drain](Windows& windows) {
    windows.drain = WindowFromOaHwnd(drain);
    if (windows.normal) windows.normal->SetDrain(windows.drain);
    if (windows.full) windows.full->SetDrain(windows.drain);
    return S_OK;
  });
}

HRESULT VideoRenderer::put_Owner(OAHWND owner) {
  const HWND window = WindowFromOaHwnd(owner);
  if (window && !IsWindow(window)) return E_INVALIDARG;
  return OnWindowThread([window](Windows& windows) {
    windows.owner = window;
    windows.Rebuild();
    return S_OK;
  });
}

HRESULT VideoRenderer::put_Left(LONG left) {
  return OnWindowThread([left](Windows& windows) {
    CRect to = windows.rect;
    to.OffsetRect(left - to.left, 0);
    return windows.Place(to);
  });
}

HRESULT VideoRenderer::put_Top(LONG top) {
  return OnWindowThread([top](Windows& windows) {
    CRect to = windows.rect;
    to.OffsetRect(0, top - to.top);
    return windows.Place(to);
  });
}

HRESULT VideoRenderer::put_Width(LONG width) {
  return OnWindowThread([width](Windows& windows) {
    CRect to = windows.rect;
    to.right = to.left + width;
    return windows.Place(to);
  });
}

HRESULT VideoRenderer::put_Height(LONG height) {
  return OnWindowThread([height](Windows& windows) {
    CRect to = windows.rect;
    to.bottom = to.top + height;
    return windows.Place(to);
  });
}

HRESULT VideoRenderer::put_FullScreenMode(LONG fullScreen) {
  return OnWindowThread([fullScreen](Windows& windows) {
    if (fullScreen == OAFALSE) {
      windows.LeaveFullScreen();
      return S_OK;
    }
    return windows.EnterFullScreen();
  });
}

HRESULT VideoRenderer::get_FullScreenMode(LONG* fullScreen) {
  if (!fullScreen) return E_POINTER;
  // Shared: a caller that is cancelled stops waiting, and the call may still run afterwards.
  auto mode = std::make_shared<LONG>(OAFALSE);
  const HRESULT hr = OnWindowThread([mode](Windows& windows) {
    *mode = windows.full ? OATRUE : OAFALSE;
    return S_OK;
  });
  if (SUCCEEDED(hr)) *fullScreen = *mode;
  return hr;
}

}  // namespace plat
