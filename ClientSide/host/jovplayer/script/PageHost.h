#pragma once
// The page's scripts around the hosted control: runs them in document order once the control is
// up, makes the control reachable by its id, calls the page's handlers of the control's events
// (<script for= event=>, attachEvent, and functions named ID_Event) in firing order, and gives
// the script what a page commonly uses: timers, alert, window.close and document.title. A
// script's error is reported as "PAGE:LINE: message" on standard error and in the trace log,
// and the page goes on. Owned by the container's run; made, used and destroyed on the UI thread.
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/jovplayer/PageFile.h"
#include "host/jovplayer/script/ControlObject.h"
#include "host/jovplayer/script/ScriptEngine.h"
#include "host/jovplayer/script/ScriptTimers.h"

namespace jovplayer {

class ContainerWindow;

// Settings\ScriptTimeoutMs: how long one run of a page's script may take (ms).
constexpr DWORD kDefaultScriptTimeoutMs = 5000;

struct PageHostSetup {
  std::string pageName;    // as the user named the page, for the error lines
  std::string pageFolder;  // what relative locators of the script are taken from
  std::string controlId;
  bool headless = false;  // alert writes a line on standard error instead of a message box
};

class PageHost {
 public:
  // `control` and `window` outlive the host.
  PageHost(HostedControl& control, ContainerWindow& window, PageHostSetup setup);
  ~PageHost();
  PageHost(const PageHost&) = delete;
  PageHost& operator=(const PageHost&) = delete;

  void RunScripts(const std::vector<PageScript>& scripts);
  // One event of the control as it fires, with its arguments in declaration order.
  void OnEvent(const std::string& name, const nlohmann::json& args);
  // Whether the page has a handler of the event in any of its three forms.
  bool Handles(const std::string& name);

 private:
  void Report(const std::string& file, int line, const std::string& message) const;
  void RunScript(const PageScript& script);
  void AddEventBlock(const PageScript& script);
  void Install();
  bool CallWithArgs(const nlohmann::json& args);  // the function is on the stack

  static PageHost& From(duk_context* context);
  static duk_ret_t Alert(duk_context* context);
  static duk_ret_t Close(duk_context* context);
  static duk_ret_t GetTitle(duk_context* context);
  static duk_ret_t SetTitle(duk_context* context);
  static duk_ret_t SetTimer(duk_context* context);
  static duk_ret_t ClearTimer(duk_context* context);

  ContainerWindow& m_window;
  const PageHostSetup m_setup;
  ScriptEngine m_engine;
  ControlObject m_control;
  ScriptTimers m_timers;
  // The <script for= event=> functions, by event name in lower case, in page order.
  std::map<std::string, std::vector<int>> m_eventBlocks;
};

}  // namespace jovplayer
