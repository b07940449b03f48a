#include "net/CBackgroundDownload.h"

#include <atomic>
#include <mutex>

#include "net/CDownloadFile.h"
#include "net/MakeTempFileName.h"
#include "platform/core/Threads.h"
#include "platform/os/FileSystem.h"
#include "platform/ui/MessageApi.h"

namespace {
std::atomic<uint64_t> g_nextId{1};
}

struct CBackgroundDownload::State {
  // Set before the thread starts and never changed.
  uint64_t id = 0;
  CString url;
  CString path;
  HWND notify = nullptr;
  UINT message = 0;
  long long bodyLimit = 0;

  std::mutex lock;
  // --- The following fields are guarded by lock.
  bool done = false;
  bool fetched = false;    // the file at `path` holds the body
  bool abandoned = false;  // the owner has gone: the thread deletes the file it fetched
  bool taken = false;      // the owner has the file
  bool tooLarge = false;   // refused for the length of its body
};

CBackgroundDownload::CBackgroundDownload(const CString& strURL, const char* pszExtension, HWND notify,
                                         UINT message, long long nBodyLimit)
    : m_state(std::make_shared<State>()) {
  m_state->bodyLimit = nBodyLimit;
  m_state->id = g_nextId.fetch_add(1);
  m_state->url = strURL;
  m_state->notify = notify;
  m_state->message = message;
  MakeTempFileName(m_state->path, pszExtension);
  if (m_state->path.IsEmpty()) return;
  auto holder = std::make_unique<std::shared_ptr<State>>(m_state);
  m_hThread = CreateThread(nullptr, 0, FetchProc, holder.get(), 0, nullptr);
  if (m_hThread) {
    holder.release();  // the thread owns it now
  } else {
    DeleteFileA(m_state->path);
  }
}

CBackgroundDownload::~CBackgroundDownload() {
  if (!m_hThread) return;
  {
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->abandoned = true;
    // Fetched and never taken: nobody else will delete it.
    if (m_state->done && m_state->fetched && !m_state->taken) DeleteFileA(m_state->path);
  }
  // Cuts short the fetch's pauses and connection retries; a receive ends at the fetcher's own
  // time-out. The thread then finishes on its own, without touching the owner.
  TerminateThread(m_hThread, 0);
  CloseHandle(m_hThread);
}

uint64_t CBackgroundDownload::GetId() const { return m_state->id; }

BOOL CBackgroundDownload::IsDone() const {
  std::lock_guard<std::mutex> lock(m_state->lock);
  return m_state->done;
}

BOOL CBackgroundDownload::Wait(DWORD ms) const {
  return m_hThread && WaitForSingleObject(m_hThread, ms) == WAIT_OBJECT_0 ? TRUE : FALSE;
}

BOOL CBackgroundDownload::IsTooLarge() const {
  std::lock_guard<std::mutex> lock(m_state->lock);
  return m_state->done && m_state->tooLarge;
}

CString CBackgroundDownload::TakeFile() {
  std::lock_guard<std::mutex> lock(m_state->lock);
  if (!m_state->done || !m_state->fetched || m_state->taken) return CString();
  m_state->taken = true;
  return m_state->path;
}

DWORD CBackgroundDownload::FetchProc(LPVOID pParam) {
  const std::unique_ptr<std::shared_ptr<State>> holder(static_cast<std::shared_ptr<State>*>(pParam));
  State& state = **holder;
  CDownloadFile download;
  download.SetBodyLimit(state.bodyLimit);
  const BOOL fetched = download.Download(state.url, state.path, FALSE);
  {
    std::lock_guard<std::mutex> lock(state.lock);
    state.done = true;
    state.fetched = fetched != FALSE;
    state.tooLarge = download.IsBodyTooLarge() != FALSE;
    if (state.abandoned) {
      if (fetched) DeleteFileA(state.path);
      return 0;
    }
  }
  PostMessageA(state.notify, state.message, static_cast<WPARAM>(state.id), 0);
  return 0;
}
