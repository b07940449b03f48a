#pragma once
// The class library's animation object: a CWnd on a window of the animation class, playing a clip
// of the module's resources (the resource handle's). Used on the control's thread, whose message
// loop drives the frames.
#include "platform/ui/CWnd.h"

class CAnimateCtrl : public CWnd {
 public:
  // The window-class form stays callable beside the class's own.
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // FALSE for a clip the module does not have; the control then shows nothing.
  BOOL Open(UINT clipId);
  // Frames `from` to `to` (0xFFFF: the last), `repeats` times (-1: endlessly). FALSE for frames
  // outside the clip or when nothing is open.
  BOOL Play(UINT from, UINT to, UINT repeats);
  BOOL Stop();
  BOOL Close();
  BOOL IsPlaying() const;
};
