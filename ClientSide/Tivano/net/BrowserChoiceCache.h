#pragma once
// The default browser of proxy discovery, looked up once and kept for the process: the lookup
// (a probe file and the desktop's associations) costs milliseconds, and every fetcher asks for
// it. It is looked up again as soon as the desktop's choice may have changed: a mimeapps.list,
// defaults.list or mimeinfo.cache of the XDG folders, an applications folder, the program found
// or one of the variables that place them changed. The desktop's associations library keeps its
// own reading and takes in a change only once its file monitors have told it, a moment later, so
// for a while after a change every call looks up anew. Safe from any thread (m_lock guards all).
#include <chrono>
#include <mutex>
#include <string>

#include "platform/core/CString.h"

class BrowserChoiceCache {
 public:
  // The one cache of the process.
  static BrowserChoiceCache& Instance();

  // CDownloadFile::GetDefaultBrowser's answer, from the cache while nothing it depends on has
  // changed.
  CString DefaultBrowser();

 private:
  BrowserChoiceCache() = default;

  // --- The following fields are guarded by m_lock.
  std::mutex m_lock;
  bool m_valid = false;
  std::string m_stamp;    // what the desktop's choice depended on when it was looked up
  CString m_browser;
  // Until then the answer is looked up at every call: the files changed shortly before.
  std::chrono::steady_clock::time_point m_settledAt;
};
