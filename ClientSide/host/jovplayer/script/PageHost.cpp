/*
 * Joins a page's scripts to the hosted control through one script heap. The constructor compiles a
 * prelude and calls it with a host object, the control's object and the control's id, which sets
 * up the browser globals. RunScripts then runs plain blocks at once and compiles event blocks into
 * kept functions; OnEvent later calls those, the ID_Event function and the attached handlers.
 * Calls from script come back through static functions that find the PageHost in a hidden property
 * of the host object.
 */
#include "host/jovplayer/script/PageHost.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/jovplayer/ContainerWindow.h"
#include "host/jovplayer/script/ScriptValues.h"
#include "platform/core/CaseFold.h"
#include "platform/media/MediaTrace.h"
#include "platform/reg/ProductSettings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowApi.h"

namespace jovplayer {
namespace {

constexpr const char* kSelf = DUK_HIDDEN_SYMBOL("host");
// A script file larger than this is refused rather than read whole.
constexpr std::streamoff kMaxScriptFile = 4 << 20;

// What the page's script sees besides the control, written in the script's own language: the
// globals of a browser page that this host offers, on the host's few functions. Anything else
// on document is an error that names it.
constexpr const char* kPreludeParams = "host, control, id";
// The delay is clamped before it reaches SetTimer, so setTimeout(f, -5) asks for 0 ms and a delay
// that is not a number counts as 0. The function and its extra arguments travel as one pair:
// setTimeout(f, 10, 'a') passes [f, ['a']].
constexpr const char* kPrelude = R"JS(
  var global = new Function('return this')();
  var document = {
    getElementById: function (name) {
      if (id && String(name) === id) return control;
      throw new Error('document.getElementById("' + name + '"): only the control' +
                      (id ? ' "' + id + '"' : '') + ' is reachable from script here');
    }
  };
  Object.defineProperty(document, 'title', {
    get: function () { return host.getTitle(); },
    set: function (text) { host.setTitle(String(text)); },
    enumerable: true
  });
  global.document = new Proxy(document, {
    get: function (target, key) {
      if (typeof key !== 'string' || key in target) return target[key];
      throw new Error('document.' + key + ' is not supported by this page host');
    }
  });
  function timer(repeat) {
    return function (code, ms) {
      var run = typeof code === 'function' ? code : new Function(String(code));
      var delay = Math.max(0, Math.min(Number(ms) || 0, 2147483647));
      return host.setTimer([run, Array.prototype.slice.call(arguments, 2)], delay, repeat);
    };
  }
  global.window = global;
  global.alert = function (text) { host.alert(arguments.length ? String(text) : ''); };
  global.close = function () { host.close(); };
  global.setTimeout = timer(false);
  global.setInterval = timer(true);
  global.clearTimeout = global.clearInterval = function (timer) { host.clearTimer(Number(timer) || 0); };
  if (id) global[id] = control;
)JS";

// A block without a language counts as JavaScript. The search is for a part of the text, so
// "text/javascript" and "JScript.Encode" both pass.
bool IsJavaScript(const std::string& language) {
  const std::string folded = plat::FoldLower(language);
  return folded.empty() || folded.find("javascript") != std::string::npos ||
         folded.find("jscript") != std::string::npos || folded.find("ecmascript") != std::string::npos;
}

// "Finished()" or "Click(x, y)": the name, and the parameter names as written.
void SplitEvent(const std::string& event, std::string& name, std::string& params) {
  const size_t open = event.find('(');
  name = event.substr(0, open);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  params.clear();
  if (open == std::string::npos) return;
  const size_t close = event.find(')', open);
  // "Click(x, y)" gives "Click" and "x, y". Without a closing bracket the rest of the text is
  // taken as the parameters.
  params = event.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

}  // namespace

// The members are built in the order the class declares them, and later ones use earlier ones: the
// control's object reads m_setup, and the timers take the engine. Install needs them built, so it
// runs in the body.
PageHost::PageHost(HostedControl& control, ContainerWindow& window, PageHostSetup setup)
    : m_window(window),
      m_setup(std::move(setup)),
      m_engine(std::chrono::milliseconds(plat::ReadDwordSetting("ScriptTimeoutMs", kDefaultScriptTimeoutMs)),
               [this](const std::string& file, int line, const std::string& message) { Report(file, line, message); }),
      m_control(control, m_setup.pageFolder),
      m_timers(window.Handle(), m_engine) {
  if (m_engine.Context()) Install();
}

PageHost::~PageHost() = default;

void PageHost::Report(const std::string& file, int line, const std::string& message) const {
  const std::string where = (file.empty() ? m_setup.pageName : file) + (line > 0 ? ":" + std::to_string(line) : "");
  std::fprintf(stderr, "jovplayer: %s: %s\n", where.c_str(), message.c_str());
  plat::WriteMediaTrace(("Script error at " + where + ": " + message).c_str());
}

void PageHost::Install() {
  duk_context* context = m_engine.Context();
  if (!m_engine.Compile(kPreludeParams, kPrelude, "<page host>", 1)) return;
  // Compile has left the prelude's function on the stack. Below it go the `this` value and then
  // the three arguments in the order of kPreludeParams: host, control, id. Call(3) uses them all
  // up.
  duk_push_undefined(context);
  duk_push_object(context);
  duk_push_pointer(context, this);
  duk_put_prop_string(context, -2, kSelf);
  const duk_function_list_entry functions[] = {
      {"alert", &Alert, 1},         {"close", &Close, 0},       {"getTitle", &GetTitle, 0},
      {"setTitle", &SetTitle, 1},   {"setTimer", &SetTimer, 3}, {"clearTimer", &ClearTimer, 1},
      {nullptr, nullptr, 0},
  };
  duk_put_function_list(context, -1, functions);
  m_control.Push(context);
  duk_push_string(context, m_setup.controlId.c_str());
  m_engine.Call(3);
}

void PageHost::RunScripts(const std::vector<PageScript>& scripts) {
  // The constructor skips Install without a heap, so this is where the user learns that no script
  // will run.
  if (!m_engine.Context()) {
    Report("", 0, "the script engine cannot start; the page's scripts do not run");
    return;
  }
  for (const PageScript& script : scripts) {
    if (!IsJavaScript(script.language)) {
      if (plat::FoldLower(script.language).find("vbscript") != std::string::npos)
        Report("", script.line, "VBScript is not supported; only JavaScript runs");
      continue;  // other types are data, as a browser takes them
    }
    // Either attribute alone makes an event block, so a block with only `for` is reported by
    // AddEventBlock instead of being run as plain script.
    if (!script.forId.empty() || !script.event.empty())
      AddEventBlock(script);
    else
      RunScript(script);
  }
}

void PageHost::RunScript(const PageScript& script) {
  if (script.src.empty()) {
    m_engine.Run(script.text, m_setup.pageName, script.line);
    return;
  }
  if (IsAbsoluteLocator(script.src) && script.src.find("://") != std::string::npos) {
    Report("", script.line, "script src " + script.src + " is not on this machine; only local script files are read");
    return;
  }
  // Opened at its end, the file gives its size through tellg(). Exactly 4194304 bytes still pass;
  // one more is refused.
  std::ifstream file(script.src, std::ios::binary | std::ios::ate);
  if (!file || file.tellg() > kMaxScriptFile) {
    Report("", script.line, "script src " + script.src + (file ? " is too large" : " cannot be read"));
    return;
  }
  // Back to the start, or the read below would find nothing.
  file.seekg(0);
  std::ostringstream text;
  text << file.rdbuf();
  m_engine.Run(text.str(), script.src, 1);
}

void PageHost::AddEventBlock(const PageScript& script) {
  std::string name;
  std::string params;
  SplitEvent(script.event, name, params);
  if (name.empty() || !plat::EqualsIgnoringCase(script.forId, m_setup.controlId)) {
    Report("", script.line,
           "<script for=\"" + script.forId + "\" event=\"" + script.event +
               "\">: only the events of the control" + (m_setup.controlId.empty() ? "" : " \"" + m_setup.controlId + "\"") +
               " reach script here");
    return;
  }
  // On success the compiled function is on the stack and Keep takes it off, leaving a number to
  // call it by. On failure the engine has already reported the error and cleared the stack.
  if (!m_engine.Compile(params, script.text, m_setup.pageName, script.line)) return;
  m_eventBlocks[plat::FoldLower(name)].push_back(m_engine.Keep());
}

// The engine expects function, `this`, then arguments. For the arguments [3, "a"] this pushes
// undefined, 3 and "a" and calls with 2. The function and its result or error are gone afterwards,
// whether or not the call succeeded.
bool PageHost::CallWithArgs(const nlohmann::json& args) {
  duk_context* context = m_engine.Context();
  duk_push_undefined(context);
  for (const nlohmann::json& arg : args) PushJson(context, arg);
  return m_engine.Call(static_cast<int>(args.size()));
}

// The result of each call is ignored on purpose of the order here: a handler that fails is
// reported and the next one still runs.
void PageHost::OnEvent(const std::string& name, const nlohmann::json& args) {
  duk_context* context = m_engine.Context();
  if (!context) return;
  const auto blocks = m_eventBlocks.find(plat::FoldLower(name));
  if (blocks != m_eventBlocks.end())
    for (int kept : blocks->second) {
      m_engine.PushKept(kept);
      CallWithArgs(args);
    }
  if (!m_setup.controlId.empty()) {
    // For the id "Player" and the event "Finished" this looks up Player_Finished, with case
    // mattering, unlike the other two forms. The lookup pushes a value even when the name is
    // missing, so the other branch must pop it.
    if (duk_get_global_string(context, (m_setup.controlId + "_" + name).c_str()) && duk_is_function(context, -1))
      CallWithArgs(args);
    else
      duk_pop(context);
  }
  ControlObject::PushAttached(context, name);
  // The list is a copy, so a handler attached during this event is first called at the next one.
  const duk_size_t count = duk_get_length(context, -1);
  for (duk_size_t i = 0; i < count; ++i) {
    duk_get_prop_index(context, -1, static_cast<duk_uarridx_t>(i));
    CallWithArgs(args);
  }
  duk_pop(context);
}

bool PageHost::Handles(const std::string& name) {
  duk_context* context = m_engine.Context();
  if (!context) return false;
  if (m_eventBlocks.count(plat::FoldLower(name))) return true;
  bool handled = false;
  if (!m_setup.controlId.empty()) {
    duk_get_global_string(context, (m_setup.controlId + "_" + name).c_str());
    handled = duk_is_function(context, -1);
    duk_pop(context);
  }
  ControlObject::PushAttached(context, name);
  handled = handled || duk_get_length(context, -1) > 0;
  duk_pop(context);
  return handled;
}

// Works only for functions called as methods of the object Install made, as the prelude does with
// host.alert(...); another `this` has no pointer to find.
PageHost& PageHost::From(duk_context* context) {
  duk_push_this(context);
  duk_get_prop_string(context, -1, kSelf);
  auto* host = static_cast<PageHost*>(duk_get_pointer(context, -1));
  duk_pop_2(context);
  return *host;
}

duk_ret_t PageHost::Alert(duk_context* context) {
  PageHost& host = From(context);
  const std::string text = duk_safe_to_string(context, 0);
  if (host.m_setup.headless) {
    std::fprintf(stderr, "jovplayer: alert: %s\n", text.c_str());
    return 0;
  }
  // The script's clock stands still while the box is open, so a user who takes a minute to answer
  // does not use up the time limit.
  ScriptEngine::NativeWait wait(context);
  MessageBoxA(host.m_window.Handle(), text.c_str(), "jovplayer", MB_OK);
  return 0;
}

duk_ret_t PageHost::Close(duk_context* context) {
  From(context).m_window.Quit();
  return 0;
}

duk_ret_t PageHost::GetTitle(duk_context* context) {
  // Titles longer than 1023 bytes are cut; the zeroed buffer gives an empty title if nothing is
  // copied.
  char title[1024] = {};
  GetWindowTextA(From(context).m_window.Handle(), title, sizeof title);
  duk_push_string(context, title);
  return 1;
}

duk_ret_t PageHost::SetTitle(duk_context* context) {
  SetWindowTextA(From(context).m_window.Handle(), duk_safe_to_string(context, 0));
  return 0;
}

duk_ret_t PageHost::SetTimer(duk_context* context) {
  PageHost& host = From(context);
  const UINT ms = static_cast<UINT>(duk_get_uint(context, 1));
  const bool repeat = duk_to_boolean(context, 2);
  // Set is passed only the time and the repeat flag; the pair of function and arguments is put on
  // top of the stack for it.
  duk_dup(context, 0);
  const int id = host.m_timers.Set(ms, repeat);
  // An id of 0 means that no timer was made, and the script gets an error instead of a number.
  if (!id) ScriptEngine::Throw(context, "no more timers can be set");
  duk_push_int(context, id);
  return 1;
}

duk_ret_t PageHost::ClearTimer(duk_context* context) {
  // The prelude turns a missing or non-numeric id into 0, which SetTimer never hands out.
  From(context).m_timers.Clear(duk_get_int(context, 0));
  return 0;
}

}  // namespace jovplayer
