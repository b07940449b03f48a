#include "host/jovplayer/QuitSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "host/jovplayer/ContainerWindow.h"
#include "platform/ui/MessageApi.h"

namespace jovplayer {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The byte that tells the reading thread to end, as no signal number is 0.
constexpr unsigned char kStop = 0;

// Written only by Start and the destructor, read by the handler.
volatile sig_atomic_t g_writeEnd = -1;

void OnSignal(int number) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  // A full pipe already holds a quit; losing this one changes nothing.
  if (g_writeEnd >= 0) (void)!write(g_writeEnd, &byte, 1);
  errno = saved;
}

}  // namespace

BOOL QuitSignals::Start(HWND target) {
  if (m_installed || pipe2(m_pipe, O_CLOEXEC) != 0) return FALSE;
  fcntl(m_pipe[1], F_SETFL, O_NONBLOCK);
  m_target = target;
  m_thread = std::thread([this] { Run(); });
  g_writeEnd = m_pipe[1];
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Restarted calls: the program's own reads and waits need not learn of the signal.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &m_previous[i]);
  m_installed = true;
  return TRUE;
}

QuitSignals::~QuitSignals() {
  if (!m_installed) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &m_previous[i], nullptr);
  g_writeEnd = -1;
  const unsigned char stop = kStop;
  while (write(m_pipe[1], &stop, 1) < 0 && errno == EINTR) {
  }
  m_thread.join();
  close(m_pipe[0]);
  close(m_pipe[1]);
}

void QuitSignals::Run() {
  for (;;) {
    unsigned char byte = kStop;
    const ssize_t got = read(m_pipe[0], &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || byte == kStop) return;
    PostMessageA(m_target, WM_JOV_SIGNAL, byte, 0);
  }
}

}  // namespace jovplayer
