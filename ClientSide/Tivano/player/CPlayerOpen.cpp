// The life of one medium: creating its graph, opening a locator into it, the start position,
// closing and releasing.
//
// An open runs on the control's worker thread, but everything it changes or reports belongs to
// the window thread: the worker only renders into the graph of its own context and sends each
// stage to the engine's window. A stage whose context is no longer the current one (the control
// made a new graph or closed the medium meanwhile) is dropped there, and a send from a worker the
// control has cancelled returns at once without being handled, so an open the control gave up on
// cannot touch the next medium.
#include <cstdio>

#include "net/WriteTrace.h"
#include "platform/com/ObjBase.h"
#include "platform/media/ReapedPipelines.h"
#include "platform/ui/MessageApi.h"
#include "player/CPlayer.h"
#include "player/Locators.h"
#include "player/RefTime.h"
#include "resources/Resource.h"

BOOL CPlayer::CreateGraph() {
  ReleaseGraph();
  CComPtr<IGraphBuilder> graph;
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&graph));
  if (SUCCEEDED(hr)) {
    CComPtr<IMediaEventEx> events;
    hr = graph.QueryInterface(&events);
    if (SUCCEEDED(hr))
      hr = events->SetNotifyWindow(plat::OaHwndFromWindow(m_hWnd), WM_GRAPHNOTIFY, 0);
  }
  if (FAILED(hr)) {
    SetError(IDS_ERR_QUARTZ_INIT);
    return FALSE;
  }
  m_pGraph = graph;
  NewOpenContext(graph);
  return TRUE;
}

void CPlayer::NewOpenContext(IGraphBuilder* pGraph) {
  auto context = std::make_shared<plat::OpenContext>();
  context->graph = pGraph;
  context->player = m_hWnd;
  context->id = ++m_nOpenContexts;
  std::lock_guard<std::mutex> lock(m_openLock);
  m_pOpen = std::move(context);
}

std::shared_ptr<plat::OpenContext> CPlayer::CurrentOpen() {
  std::lock_guard<std::mutex> lock(m_openLock);
  return m_pOpen;
}

LRESULT CPlayer::RunStage(const plat::OpenContext& context) {
  return ::SendMessageA(context.player, WM_PLAYER_OPENSTEP, static_cast<WPARAM>(context.id), 0);
}

// An HTTP server's refusal to authenticate and a failed connection fail the render alike; only
// the graph's record of the server's answer tells them apart. A graph that keeps none gives 0.
LONG CPlayer::ServerErrorOf(const CComPtr<IGraphBuilder>& pGraph) {
  CComPtr<IMediaServerError> server;
  LONG lDetail = 0;
  if (FAILED(pGraph.QueryInterface(&server)) || FAILED(server->get_ServerError(&lDetail))) return 0;
  return lDetail;
}

CString CPlayer::ErrorDetailOf(const CComPtr<IGraphBuilder>& pGraph) {
  CComPtr<IMediaErrorDetail> words;
  BSTR text = nullptr;
  if (FAILED(pGraph.QueryInterface(&words)) || FAILED(words->get_ErrorDetail(&text))) return CString();
  const CString detail(text ? text : "");
  SysFreeString(text);
  return detail;
}

BOOL CPlayer::OpenMedia(const char* pszLocator) {
  // From here on the worker uses only the context and its own stack: the engine may be gone by
  // the time a cancelled open comes back from the graph.
  const std::shared_ptr<plat::OpenContext> context = CurrentOpen();
  if (!context) return FALSE;  // the engine has no window, so nothing can be reported
  plat::OpenStep& step = context->step;
  step = plat::OpenStep();
  step.locator = pszLocator ? pszLocator : "";
  if (!RunStage(*context)) return FALSE;

  // The first stage fails the open when there is no graph.
  HRESULT hr = context->graph->RenderFile(step.locator, nullptr);
  CComPtr<IMediaPosition> position;
  if (SUCCEEDED(hr))
    hr = context->graph.QueryInterface(&position);
  else {
    step.detail = ServerErrorOf(context->graph);
    step.detailText = ErrorDetailOf(context->graph);
  }
  if (FAILED(hr)) {
    step.stage = plat::OpenStage::Failed;
    step.hr = hr;
    RunStage(*context);
    return FALSE;
  }
  step.durationRead = SUCCEEDED(position->get_Duration(&step.duration));
  step.stage = plat::OpenStage::Rendered;
  return RunStage(*context) ? TRUE : FALSE;
}

BOOL CPlayer::OnOpenStep(WPARAM contextId) {
  // The handler keeps the context, and so the stage, alive whatever happens to the worker.
  const std::shared_ptr<plat::OpenContext> context = CurrentOpen();
  if (!context || context->id != contextId) return FALSE;
  const plat::OpenStep& step = context->step;
  switch (step.stage) {
    case plat::OpenStage::Begin:
      NotifyParent(PN_OPENING, 0);
      // The control's handler may have closed the medium or made a new graph meanwhile.
      if (CurrentOpen() != context) return FALSE;
      if (!ResolveStreamServer(step.locator)) {
        SetError(IDS_ERR_NOT_FOUND);
        return FALSE;
      }
      WriteTrace(CString("Opening : ") + step.locator);
      return TRUE;
    case plat::OpenStage::Failed:
      // The control reads the details while it handles the error; they belong to this one.
      m_strErrorDetail = step.detailText;
      ReportError(step.hr, step.detail);
      m_strErrorDetail.Empty();
      return FALSE;
    case plat::OpenStage::Rendered:
      return FinishOpen(step);
  }
  return FALSE;
}

BOOL CPlayer::FinishOpen(const plat::OpenStep& step) {
  m_dDuration = step.durationRead ? plat::ThroughRefTime(step.duration) : -1;
  m_bLive = IsLiveLocator(step.locator);
  if (m_bLive) {
    m_dDuration = -1;
    m_bRepeatBeforeLive = m_bRepeat;
    m_bRepeat = TRUE;
  }
  if (!SetVideoOwner(FALSE)) {
    SetError(IDS_ERR_VIDEO_WINDOW);
    return FALSE;
  }
  if (m_bAutoResize || m_bAudioOnly) ResizeTopWindow();
  m_strMediaURL = step.locator;
  m_nState = PLAYER_STOPPED;
  NotifyParent(PN_ANIMATIONSTOP, 0);
  NotifyParent(PN_OPENED, 0);
  return TRUE;
}

void CPlayer::SeekToStartPosition(const char* pszLocator) {
  if (!m_pGraph || IsDurationUnknown()) return;
  BOOL bSought = FALSE;
  CString strValue;
  if (pszLocator && GetParamValue("POSITION=", pszLocator, strValue)) {
    long lPosition = 0;
    if (strValue.Find(':') >= 0) {
      long lHours = 0, lMinutes = 0, lSeconds = 0;
      std::sscanf(strValue, "%ld:%ld:%ld", &lHours, &lMinutes, &lSeconds);
      lPosition = lHours * 3600 + lMinutes * 60 + lSeconds;
    } else {
      lPosition = ParseDecimal(strValue) / 1000;
    }
    const double dPosition = static_cast<double>(lPosition);
    const BOOL bAllowed = HasSelection() ? (m_dSelStart <= dPosition && dPosition <= m_dSelEnd)
                                         : dPosition < m_dDuration;
    if (bAllowed) {
      SetPosition(dPosition);
      bSought = TRUE;
    }
  }
  if (!bSought && m_dSelStart != 0) SetPosition(m_dSelStart);
}

BOOL CPlayer::CloseMedia() {
  StopGraph();
  SetVideoOwner(TRUE);
  if (CComPtr<IMediaEventEx> events = GraphInterface<IMediaEventEx>())
    events->SetNotifyWindow(0, WM_GRAPHNOTIFY, 0);
  ReleaseGraph();
  NotifyParent(PN_CLOSED, 0);
  return TRUE;
}

BOOL CPlayer::WaitForReleasedGraphs(DWORD dwMilliseconds) {
  return plat::WaitForReapedPipelines(dwMilliseconds) ? TRUE : FALSE;
}

void CPlayer::ReleaseGraph() {
  if (m_pGraph) {
    m_pGraph->Abort();
    m_pGraph = nullptr;
  }
  // An open still running on the old graph keeps its context, and with it the graph, alive
  // until it has finished; a fresh one makes its remaining stages stale.
  NewOpenContext(nullptr);
  m_nState = PLAYER_NONE;
  m_nRepeatCount = 0;
  m_dDuration = 0;
  m_dSelStart = 0;
  m_dSelEnd = -1;
  m_nHeldState = 0;
  m_bAnimation = FALSE;
  m_bStreamSwitch = FALSE;
  m_bAudioOnly = FALSE;
  // The repeat a live medium forced on goes with it: the next medium repeats as the host said.
  if (m_bLive) m_bRepeat = m_bRepeatBeforeLive;
  m_bLive = FALSE;
  m_bSlider = TRUE;
  m_sizeVideo = CSize(0, 0);
  m_sizeDisplay = CSize(0, 0);
  m_nKaraokeTrack = 0;
  m_nAudioTrack = 0;
  m_bAtEnd = FALSE;
}
