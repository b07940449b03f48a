#pragma once
// The module object of the control library: one per process, constructed when the library
// loads, initialised right after construction and ended as the library unloads. It carries the trace-log switch and the lock
// that keeps trace lines from different threads apart.
#include "platform/core/CCriticalSection.h"
#include "platform/ui/CWinApp.h"

class CTivanoApp : public CWinApp {
 public:
  CTivanoApp();

  // The base initialisation and, when it succeeds, the log settings; the base's result.
  BOOL InitInstance() override;
  int ExitInstance() override;
  // Names the application, points its profile at HKEY_CURRENT_USER\Software\JOV\JOVPlayer1 and
  // reads Player\LogInfo once; the switch does not change until the library is loaded again.
  void LoadLogSettings();

  CCriticalSection m_csLog;
  // 0: logging off; anything else: on.
  BOOL m_bLogInfo GUARDED_BY(m_csLog) = 0;
};

extern CTivanoApp theApp;
