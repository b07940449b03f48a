#include "platform/media/AudioLibraryQuiet.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>


namespace plat {
namespace {

// ALSA's handler type (alsa/error.h), declared here so the layer needs neither its headers nor a
// link to it: the library is looked for at run time, and where it is missing nobody prints.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

// Dropped: each sink tried on a machine without sound makes a screen of them, which would drown
// the trace log too; the one line of the media layer says what they mean.
void OnAlsaError(const char*, int, const char*, int, const char*, ...) {}

void RouteAlsaErrors() {
  // The sinks load the same library later and share its one handler. It stays loaded: a sink
  // may call the handler at any time until the process ends.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NODELETE);
  if (!alsa) return;
  if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(OnAlsaError);
}

}  // namespace

void QuietAudioLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    // OpenAL reads its log level when it is loaded, which happens when its sink is first made;
    // 0 logs nothing. A level the user set stands.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    RouteAlsaErrors();
  });
}

void SayNoAudioOutput() {
  static std::atomic<bool> said{false};
  if (!said.exchange(true)) std::fputs("No audio output opens: playing on without sound\n", stderr);
}

}  // namespace plat
