#pragma once
// One CDownloadFile fetch on a thread of its own, so that the window thread never waits on the
// network. The owner (one thread, which also destroys it) starts the fetch, is told by a posted
// message when it has ended, and then takes the fetched file; destroying the object before that
// abandons the fetch, and the fetch's thread deletes whatever it fetched once it is done. The
// thread and the owner share only the state block both hold (State, guarded by its mutex).
#include <cstdint>
#include <memory>

#include "platform/core/CString.h"
#include "platform/core/Handles.h"
#include "platform/ui/Messages.h"

class CBackgroundDownload {
 public:
  // Reserves a temporary file with the extension (MakeTempFileName) and starts fetching the URL
  // into it, refusing a body longer than nBodyLimit bytes (0: any length). When the fetch has
  // ended, `message` is posted to `notify` with wParam = GetId().
  CBackgroundDownload(const CString& strURL, const char* pszExtension, HWND notify, UINT message,
                      long long nBodyLimit = 0);
  ~CBackgroundDownload();
  CBackgroundDownload(const CBackgroundDownload&) = delete;
  CBackgroundDownload& operator=(const CBackgroundDownload&) = delete;

  // FALSE when no temporary file or no thread could be had: the fetch failed before it began and
  // no message will come.
  BOOL IsStarted() const { return m_hThread != nullptr; }
  // Unique in the process, so a message of a fetch already given up on is told apart.
  uint64_t GetId() const;
  BOOL IsDone() const;
  // Waits, without serving messages, until the fetch has ended or `ms` have passed; whether it
  // has ended. For a caller that has no window to be told through.
  BOOL Wait(DWORD ms) const;
  // The fetched file, owned by the caller from now on; empty while the fetch runs or when it
  // failed (a failed fetch leaves no file).
  CString TakeFile();
  // Whether the fetch has ended refused for a body longer than the limit.
  BOOL IsTooLarge() const;

 private:
  struct State;
  static DWORD FetchProc(LPVOID pParam);

  std::shared_ptr<State> m_state;
  HANDLE m_hThread = nullptr;
};
