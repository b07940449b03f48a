#pragma once
// One window of the layer that shows the video renderer's newest frame in its client area (and
// asks the video branch for frames at that size), and passes its mouse and key messages on to
// a drain window. The renderer owns it; it is made, changed and destroyed on the thread that
// owns the window (the graph's window thread).
#include <memory>

#include "platform/core/Geometry.h"
#include "platform/media/GstVideoOutput.h"
#include "platform/ui/Messages.h"

namespace plat {

// How the frame fills the window: all of it (the window has the picture's shape already, made
// so by whoever placed it), or keeping the frame's shape, centred on black (full screen).
enum class PictureFit { Fill, KeepShape };

struct VideoWindowPlacement {
  DWORD style = 0;        // WS_CHILD needs a parent; WS_VISIBLE is left to Show
  HWND parent = nullptr;  // a child's parent, or a top-level window's owner
  CRect rect;             // in the parent's client coordinates, or on the screen
  PictureFit fit = PictureFit::Fill;
};

class VideoRendererWindow {
 public:
  // Creates the window, hidden, on the calling thread; Handle() is null when that failed.
  VideoRendererWindow(std::shared_ptr<GstVideoOutput> frames, const VideoWindowPlacement& placement);
  // Destroys the window unless something destroyed it already (its parent, say).
  ~VideoRendererWindow();
  VideoRendererWindow(const VideoRendererWindow&) = delete;
  VideoRendererWindow& operator=(const VideoRendererWindow&) = delete;

  HWND Handle() const { return m_window; }
  // Mouse and key messages are posted to `drain` (null: kept), a mouse message's point in the
  // drain's client coordinates.
  void SetDrain(HWND drain);
  // Deactivation of the window posts `message` to `target`, with the window as wParam (null:
  // nothing is posted).
  void NotifyDeactivation(HWND target, UINT message);

 private:
  struct State;
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  const std::unique_ptr<State> m_state;
  HWND m_window = nullptr;
};

}  // namespace plat
