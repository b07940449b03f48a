#include "host/jovplayer/Player.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "host/jovplayer/ClientOutputs.h"
#include "host/jovplayer/ContainerWindow.h"
#include "host/jovplayer/HostedControl.h"
#include "host/jovplayer/IpcServer.h"
#include "host/jovplayer/LineWriter.h"
#include "host/jovplayer/PageFile.h"
#include "host/jovplayer/RequestHandler.h"
#include "host/jovplayer/RequestQueue.h"
#include "host/jovplayer/RequestReader.h"
#include "platform/com/ObjBase.h"
#include "platform/display/Presenter.h"
#include "platform/display/PresenterTable.h"
#include "platform/ui/MessageApi.h"

namespace jovplayer {
namespace {

// JOV_DISPLAY names a presenter or is unset; anything else is a mistake worth stopping for.
bool CheckDisplaySetting(const PlayerOptions& options) {
  if (options.headless) {
    setenv("JOV_DISPLAY", "headless", 1);
    return true;
  }
  const char* display = std::getenv("JOV_DISPLAY");
  if (!display || !*display || std::string(display) == "headless" || std::string(display) == "sdl") return true;
  std::fprintf(stderr, "jovplayer: JOV_DISPLAY must be \"headless\" or \"sdl\", not \"%s\"\n", display);
  return false;
}

// Real windows asked for by name that cannot be had stop the container: a player nobody can see
// or close would play on unnoticed. Unset, the presenter's own choice stands (headless, with the
// notice saying why).
bool AskedDisplayOpened() {
  const char* display = std::getenv("JOV_DISPLAY");
  if (!display || std::string(display) != "sdl" || !plat::CurrentHeadlessPresenter()) return true;
  std::fprintf(stderr,
               "jovplayer: JOV_DISPLAY=sdl, but no display opens; unset JOV_DISPLAY, or pass --headless, to play "
               "without windows\n");
  return false;
}

bool ReadPage(const std::string& path, const HostedClass& hosted, PageObject& page) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream text;
  text << file.rdbuf();
  page = ParsePage(text.str(), ControlNames{hosted.clsid, hosted.progId});
  return true;
}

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
  std::vector<PageParameter> params = page.params;
  if (!options.locator.empty()) params.emplace_back("MediaURL", options.locator);
  params.insert(params.end(), options.params.begin(), options.params.end());
  const CSize size(options.width ? options.width : page.width ? page.width : kDefaultWidth,
                   options.height ? options.height : page.height ? page.height : kDefaultHeight);

  LineWriter out(output);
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
  // The UI thread makes the presenter, as a real display wants; a notice says when headless
  // stood in for what was asked.
  plat::CurrentPresenter();
  if (!AskedDisplayOpened()) return kExitUsage;

  CComPtr<IDispatch> dispatch;
  std::string error;
  if (FAILED(CreateControl(hosted, dispatch, error))) {
    std::fprintf(stderr, "jovplayer: %s\n", error.c_str());
    return kExitNoControl;
  }
  HostedControl control(dispatch);
  if (FAILED(control.Load(params))) {
    std::fprintf(stderr, "jovplayer: the control refused its page parameters\n");
    return kExitNoControl;
  }

  ContainerWindow window;
  std::unique_ptr<RequestQueue> queue;
  std::unique_ptr<RequestHandler> handler;
  std::unique_ptr<RequestReader> reader;
  const bool quitOnFinished = options.exitOnFinished;
  const HRESULT connected = control.ConnectEvents([&](const std::string& name, const nlohmann::json& args) {
    outputs.Broadcast({{"event", name}, {"args", args}});
    if (handler) handler->OnEvent(name);
    if (quitOnFinished && name == "Finished") window.Quit();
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
  if (!window.Create(size, "jovplayer", callbacks)) {
    std::fprintf(stderr, "jovplayer: the container's window cannot be created\n");
    return kExitNoControl;
  }
  if (FAILED(control.Activate(window.Handle(), CRect(0, 0, size.cx, size.cy)))) {
    std::fprintf(stderr, "jovplayer: the control cannot be placed in the container's window\n");
    return kExitNoControl;
  }
  if (options.quitAfterSeconds >= 0) window.QuitAfter(options.quitAfterSeconds);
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

  MSG message{};
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }

  if (!options.screenshot.empty()) {
    if (window.WriteScreenshot(options.screenshot))
      std::fprintf(stderr, "jovplayer: screenshot written to %s\n", options.screenshot.c_str());
    else
      std::fprintf(stderr, "jovplayer: cannot write the screenshot %s\n", options.screenshot.c_str());
  }
  // The readers go first: nothing may queue a request or write to a client while the rest goes.
  reader.reset();
  server.reset();
  handler.reset();
  control.Close();
  window.Destroy();
  return kExitOk;
}

int PrintVersion(const HostedClass& hosted) {
  std::string line;
  for (const std::string& library : LibraryCandidates(hosted.libraryName)) {
    if (ReadLibraryVersion(library, line)) {
      std::printf("jovplayer: %s\n", line.c_str());
      return kExitOk;
    }
  }
  std::printf("jovplayer: the container of %s; no control library with a version block was found next to the "
              "program or in ../lib\n",
              hosted.progId.c_str());
  return kExitOk;
}

}  // namespace jovplayer
