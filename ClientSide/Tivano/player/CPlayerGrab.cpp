// Still pictures of the video: the renderer's current image copied into the engine's frame
// buffer, paused around the copy when playing, optionally at another position and back.
#include "player/CPlayer.h"

void CPlayer::FreeFrame() {
  m_pFrame.reset();
  m_nFrameBytes = 0;
}

void CPlayer::CopyCurrentImage(IBasicVideo* pVideo) {
  LONG lBytes = 0;
  if (FAILED(pVideo->GetCurrentImage(&lBytes, nullptr)) || lBytes <= 0) return;
  // The renderer writes every byte of the image, so the block is not cleared first.
  auto frame = std::make_unique_for_overwrite<BYTE[]>(static_cast<size_t>(lBytes));
  if (FAILED(pVideo->GetCurrentImage(&lBytes, reinterpret_cast<LONG*>(frame.get())))) return;
  m_pFrame = std::move(frame);
  m_nFrameBytes = static_cast<size_t>(lBytes);
}

BYTE* CPlayer::GrabCurrentFrame() {
  FreeFrame();
  CComPtr<IBasicVideo> video = GraphInterface<IBasicVideo>();
  if (!video) return nullptr;
  const BOOL bRunning = !CanPlay();
  if (bRunning) Pause();
  CopyCurrentImage(video);
  if (bRunning) Play();
  return m_pFrame.get();
}

BYTE* CPlayer::GrabFrameAt(double dSeconds) {
  FreeFrame();
  CComPtr<IBasicVideo> video = GraphInterface<IBasicVideo>();
  if (!video) return nullptr;
  const BOOL bRunning = !CanPlay();
  const BOOL bSeek = dSeconds != -1 && !IsDurationUnknown();
  const double dBack = bSeek ? GetPosition() : 0;
  // A running graph would play on from the frame the seek prerolled while the parent handles
  // the position; held still first, without a report of its own, it keeps that frame for the
  // copy, and the parent hears of the seek and the pause in their usual order.
  CComPtr<IMediaControl> held =
      bRunning && bSeek && !IsOutOfSeekRange(dSeconds) ? GraphInterface<IMediaControl>() : nullptr;
  if (held && FAILED(held->Pause())) held = nullptr;
  if (bSeek && !SetPosition(dSeconds)) {
    if (held) held->Run();
    return nullptr;
  }
  if (bRunning) Pause();
  CopyCurrentImage(video);
  if (bSeek) SetPosition(dBack);
  if (bRunning) Play();
  return m_pFrame.get();
}
