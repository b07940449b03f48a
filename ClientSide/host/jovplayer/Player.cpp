#include "host/jovplayer/Player.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "host/jovplayer/ClientOutputs.h"
#include "host/jovplayer/ContainerWindow.h"
#include "host/jovplayer/HostedControl.h"
#include "host/jovplayer/IpcServer.h"
#include "host/jovplayer/LineWriter.h"
#include "host/jovplayer/PageFile.h"
#include "host/jovplayer/ParameterCheck.h"
#include "host/jovplayer/QuitSignals.h"
#include "host/jovplayer/RequestHandler.h"
#include "host/jovplayer/RequestQueue.h"
#include "host/jovplayer/RequestReader.h"
#include "host/jovplayer/script/PageHost.h"
#include "platform/com/ObjBase.h"
#include "platform/display/Presenter.h"
#include "platform/display/PresenterTable.h"
#include "platform/ui/MessageApi.h"

namespace jovplayer {
namespace {

// JOV_DISPLAY names a presenter or is unset; anything else is a mistake worth stopping for.
bool CheckDisplaySetting(const PlayerOptions& options) {
  // The option overrides whatever the environment holds, so a bad value there is not reported in
  // that case.
  if (options.headless) {
    setenv("JOV_DISPLAY", "headless", 1);
    return true;
  }
  const char* display = std::getenv("JOV_DISPLAY");
  // An empty variable counts as unset.
  if (!display || !*display || std::string(display) == "headless" || std::string(display) == "sdl") return true;
  std::fprintf(stderr, "jovplayer: JOV_DISPLAY must be \"headless\" or \"sdl\", not \"%s\"\n", display);
  return false;
}

// Makes the presenter and says in one line when headless stands in for a display. Real windows
// asked for by name that cannot be had stop the container: a player nobody can see or close would
// play on unnoticed. Unset, the headless presenter plays on.
bool OpenPresenter() {
  std::string why;
  plat::CurrentPresenter(why);
  if (why.empty()) return true;
  const char* display = std::getenv("JOV_DISPLAY");
  if (display && std::string(display) == "sdl") {
    std::fprintf(stderr,
                 "jovplayer: JOV_DISPLAY=sdl, but no display opens: %s; unset JOV_DISPLAY, or pass --headless, "
                 "to play without windows\n",
                 why.c_str());
    return false;
  }
  std::fprintf(stderr, "jovplayer: playing headless, without windows: %s\n", why.c_str());
  return true;
}

// The page's parameters, then the locator as MediaURL, then --param. A headless run without a
// script shows no error dialog nobody could see or close, unless a parameter asks for it.
std::vector<PageParameter> PageParameters(const PlayerOptions& options, const PageObject& page, bool headless) {
  std::vector<PageParameter> params;
  if (headless && !options.ipc) params.emplace_back("ShowErrorPopup", "0");
  params.insert(params.end(), page.params.begin(), page.params.end());
  if (!options.locator.empty()) params.emplace_back("MediaURL", options.locator);
  params.insert(params.end(), options.params.begin(), options.params.end());
  return params;
}

// The Errors event's code, description and details as one line.
std::string ErrorLine(const nlohmann::json& args) {
  std::string line = "the control reports an error";
  if (args.size() >= 2 && args[0].is_number_integer() && args[1].is_string()) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(args[0].get<long long>()));
    line += std::string(" ") + code + ": " + args[1].get<std::string>();
  }
  if (args.size() >= 3 && args[2].is_string() && !args[2].get<std::string>().empty())
    line += " (" + args[2].get<std::string>() + ")";
  return line;
}

bool ReadPage(const std::string& path, const HostedClass& hosted, PageObject& page) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream text;
  text << file.rdbuf();
  page = ParsePage(text.str(), ControlNames{hosted.clsid, hosted.progId}, PageFolder(path));
  return true;
}

// SIGPIPE is ignored for the run: a reader of standard output that goes away (`| head -1`) must
// not kill the player in the middle of everything; the write fails with EPIPE instead and the
// run ends in order. Socket clients are written with MSG_NOSIGNAL as well. Programs the control
// starts get every signal at its default again (plat::Process).
class BrokenPipesIgnored {
 public:
  BrokenPipesIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &m_previous);
  }
  ~BrokenPipesIgnored() { sigaction(SIGPIPE, &m_previous, nullptr); }
  BrokenPipesIgnored(const BrokenPipesIgnored&) = delete;
  BrokenPipesIgnored& operator=(const BrokenPipesIgnored&) = delete;

 private:
  struct sigaction m_previous {};
};

// COM is initialised for the UI thread for the whole run.
class ComScope {
 public:
  ComScope() { CoInitialize(nullptr); }
  ~ComScope() { CoUninitialize(); }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
};

}  // namespace

int RunPlayer(const PlayerOptions& options, const HostedClass& hosted, int input, std::FILE* output) {
  if (!CheckDisplaySetting(options)) return kExitUsage;

  PageObject page;
  if (!options.pagePath.empty()) {
    if (!ReadPage(options.pagePath, hosted, page)) {
      std::fprintf(stderr, "jovplayer: cannot read %s\n", options.pagePath.c_str());
      return kExitUsage;
    }
    if (!page.found)
      std::fprintf(stderr, "jovplayer: %s has no <object> naming %s; the control starts with its defaults\n",
                   options.pagePath.c_str(), hosted.progId.c_str());
  }
  const CSize size(options.width ? options.width : page.width ? page.width : kDefaultWidth,
                   options.height ? options.height : page.height ? page.height : kDefaultHeight);

  const BrokenPipesIgnored brokenPipes;
  // A write to standard output that fails ends the run as the quit request does. The window
  // comes later; a failure before it is there is found once it is.
  std::atomic<HWND> outputLostTarget{nullptr};
  LineWriter out(output, [&outputLostTarget] {
    if (HWND target = outputLostTarget.load()) PostMessageA(target, WM_JOV_OUTPUT_LOST, 0, 0);
  });
  const bool printEvents = options.events || options.ipc;
  ClientOutputs outputs(out, printEvents ? StandardEvents::Printed : StandardEvents::Kept);
  std::unique_ptr<IpcServer> server;
  if (!options.ipcServer.empty()) {
    server = std::make_unique<IpcServer>(options.ipcServer, outputs);
    std::string refused;
    if (!server->Open(refused)) {
      std::fprintf(stderr, "jovplayer: %s\n", refused.c_str());
      return kExitUsage;
    }
  }

  ComScope com;
  // The UI thread makes the presenter, as a real display wants.
  if (!OpenPresenter()) return kExitUsage;
  const std::vector<PageParameter> params = PageParameters(options, page, plat::CurrentHeadlessPresenter() != nullptr);

  CComPtr<IDispatch> dispatch;
  std::string error;
  if (FAILED(CreateControl(hosted, dispatch, error))) {
    std::fprintf(stderr, "jovplayer: %s\n", error.c_str());
    return kExitNoControl;
  }
  for (const std::string& line : CheckPageParameters(dispatch, params))
    std::fprintf(stderr, "jovplayer: %s\n", line.c_str());
  HostedControl control(dispatch);
  if (FAILED(control.Load(params))) {
    std::fprintf(stderr, "jovplayer: the control refused its page parameters\n");
    return kExitNoControl;
  }

  ContainerWindow window;
  std::unique_ptr<PageHost> pageHost;
  std::unique_ptr<RequestQueue> queue;
  std::unique_ptr<RequestHandler> handler;
  std::unique_ptr<RequestReader> reader;
  const bool quitOnFinished = options.exitOnFinished;
  bool mediumFailed = false;
  const HRESULT connected = control.ConnectEvents([&](const std::string& name, const nlohmann::json& args) {
    outputs.Broadcast({{"event", name}, {"args", args}});
    if (handler) handler->OnEvent(name);
    if (pageHost) pageHost->OnEvent(name, args);
    if (name == "Errors") {
      mediumFailed = true;
      // A script reads the event; anyone else learns of the failure here.
      if (!options.ipc) std::fprintf(stderr, "jovplayer: %s\n", ErrorLine(args).c_str());
    }
    // A page that handles the end of a clip decides itself what comes next and when to close.
    if (quitOnFinished && (name == "Errors" || (name == "Finished" && !(pageHost && pageHost->Handles(name)))))
      window.Quit();
  });
  if (FAILED(connected) && (printEvents || quitOnFinished || !options.ipcServer.empty()))
    std::fprintf(stderr, "jovplayer: the control's events cannot be connected (0x%08X)\n",
                 static_cast<unsigned>(connected));

  ContainerCallbacks callbacks;
  callbacks.sized = [&](const CSize& client) { control.Move(CRect(0, 0, client.cx, client.cy)); };
  callbacks.request = [&] {
    if (handler) handler->OnRequestPosted();
  };
  callbacks.retry = [&] {
    if (handler) handler->OnRetry();
  };
  callbacks.openWait = [&] {
    if (handler) handler->OnOpenWaitOver();
  };
  callbacks.pageScripts = [&] {
    if (pageHost) pageHost->RunScripts(page.scripts);
  };
  if (options.foreignWindow) {
    std::string why;
    if (!window.CreateInside(options.foreignWindow, "jovplayer", callbacks, why)) {
      std::fprintf(stderr, "jovplayer: the control cannot be shown in window 0x%lx: %s\n", options.foreignWindow,
                   why.c_str());
      return kExitUsage;
    }
  } else if (!window.Create(size, "jovplayer", callbacks)) {
    std::fprintf(stderr, "jovplayer: the container's window cannot be created\n");
    return kExitNoControl;
  }
  outputLostTarget = window.Handle();
  if (out.Failure()) window.Quit();
  const CSize client = window.ClientSize();
  if (FAILED(control.Activate(window.Handle(), CRect(0, 0, client.cx, client.cy)))) {
    std::fprintf(stderr, "jovplayer: the control cannot be placed in the container's window\n");
    return kExitNoControl;
  }
  if (options.quitAfterSeconds >= 0) window.QuitAfter(options.quitAfterSeconds);
  if (!page.scripts.empty()) {
    pageHost = std::make_unique<PageHost>(
        control, window, PageHostSetup{options.pagePath, PageFolder(options.pagePath), page.id,
                                       plat::CurrentHeadlessPresenter() != nullptr});
    PostMessageA(window.Handle(), WM_JOV_PAGE_SCRIPTS, 0, 0);
  }
  if (options.ipc || !options.ipcServer.empty()) {
    queue = std::make_unique<RequestQueue>(window.Handle());
    handler = std::make_unique<RequestHandler>(control, window, outputs, [&] { return queue->Take(); });
  }
  if (options.ipc) {
    reader = std::make_unique<RequestReader>(input, *queue);
    // The control's posted start-up (its loaded properties applied) comes before any request.
    if (!reader->Start()) {
      std::fprintf(stderr, "jovplayer: standard input cannot be read\n");
      return kExitUsage;
    }
  }
  // Started last: its thread uses the queue, which an early return would take away under it.
  if (server && !server->Start(*queue)) {
    std::fprintf(stderr, "jovplayer: the IPC server cannot start\n");
    return kExitUsage;
  }

  {
    // A signal takes the quit path from here on; during the teardown after the loop it ends the
    // process as it would any other.
    QuitSignals signals;
    if (!signals.Start(window.Handle()))
      std::fprintf(stderr, "jovplayer: SIGINT, SIGTERM and SIGHUP cannot be caught; they end the run at once\n");
    MSG message{};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }

  int status = mediumFailed && !options.ipc ? kExitMediumFailed : kExitOk;
  if (const int failure = out.Failure()) {
    std::fprintf(stderr, "jovplayer: standard output cannot be written (%s); the run ended there\n",
                 std::strerror(failure));
    status = kExitOutputLost;
  }
  if (!options.screenshot.empty()) {
    errno = 0;
    if (window.WriteScreenshot(options.screenshot)) {
      std::fprintf(stderr, "jovplayer: screenshot written to %s\n", options.screenshot.c_str());
    } else {
      const std::string why = errno ? std::string(" (") + std::strerror(errno) + ")" : "";
      std::fprintf(stderr, "jovplayer: cannot write the screenshot %s%s\n", options.screenshot.c_str(), why.c_str());
      status = kExitNoScreenshot;
    }
  }
  // The readers go first: nothing may queue a request or write to a client while the rest goes.
  reader.reset();
  server.reset();
  handler.reset();
  pageHost.reset();
  control.Close();
  window.Destroy();
  return status;
}

int PrintVersion(const HostedClass& hosted) {
  ComScope com;
  std::string line;
  if (LoadedLibraryVersion(hosted, line)) {
    std::printf("jovplayer: %s\n", line.c_str());
    return kExitOk;
  }
  // Registering the program's own library makes the next try find it.
  std::string error;
  const std::vector<std::string> own = LibraryCandidates(hosted.libraryName);
  if (!own.empty() && SUCCEEDED(RegisterLibrary(own.front(), error)) && LoadedLibraryVersion(hosted, line)) {
    std::printf("jovplayer: %s\n", line.c_str());
    return kExitOk;
  }
  std::printf("jovplayer: the container of %s; no control library with a version block loads for it\n",
              hosted.progId.c_str());
  return kExitOk;
}

}  // namespace jovplayer
