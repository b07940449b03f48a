#include "host/jovplayer/script/ScriptEngine.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The engine's time-out check: a plain C function the engine calls with the heap's user data.
extern "C" duk_bool_t jov_script_timed_out(void* udata) {
  return udata && static_cast<jovplayer::ScriptEngine*>(udata)->TimedOut() ? 1 : 0;
}

namespace jovplayer {
namespace {

// A page's script gets this much memory at most; past it an allocation fails and the script
// gets an error, rather than the container running out of memory.
constexpr size_t kHeapLimit = 256u << 20;

// Each block carries its size in front, so the limit can be kept across reallocations.
constexpr size_t kHeader = alignof(std::max_align_t);

size_t g_used = 0;  // UI thread only: the one thread that runs scripts

size_t& SizeOf(char* block) { return *reinterpret_cast<size_t*>(block); }
char* BlockOf(void* pointer) { return static_cast<char*>(pointer) - kHeader; }

void* Allocate(void*, duk_size_t size) {
  if (size > kHeapLimit - g_used) return nullptr;
  char* block = static_cast<char*>(std::malloc(size + kHeader));
  if (!block) return nullptr;
  g_used += size;
  SizeOf(block) = size;
  return block + kHeader;
}

void Free(void*, void* pointer) {
  if (!pointer) return;
  g_used -= SizeOf(BlockOf(pointer));
  std::free(BlockOf(pointer));
}

void* Reallocate(void* udata, void* pointer, duk_size_t size) {
  if (!pointer) return Allocate(udata, size);
  if (size == 0) {
    Free(udata, pointer);
    return nullptr;
  }
  const size_t old = SizeOf(BlockOf(pointer));
  if (size > old && size - old > kHeapLimit - g_used) return nullptr;
  char* block = static_cast<char*>(std::realloc(BlockOf(pointer), size + kHeader));
  if (!block) return nullptr;
  g_used = g_used - old + size;
  SizeOf(block) = size;
  return block + kHeader;
}

// Reached only for an error outside every protected call, which the host never makes.
void Fatal(void*, const char* message) {
  std::fprintf(stderr, "jovplayer: the script engine failed: %s\n", message ? message : "");
  std::abort();
}

std::string Padded(int firstLine, const std::string& text) {
  return std::string(firstLine > 1 ? static_cast<size_t>(firstLine - 1) : 0, '\n') + text;
}

}  // namespace

// One run into the heap: the outermost gets a fresh bound, and so does a run that a host
// function starts while the script waits in it (an event the control fires inside a call). The
// stop of such an inner run ends it alone; the run around it goes on with the time it has left.
class ScriptEngine::Budget {
 public:
  explicit Budget(ScriptEngine& engine)
      : m_engine(engine), m_savedDeadline(engine.m_deadline), m_savedTimedOut(engine.m_timedOut) {
    ++m_engine.m_depth;
    m_engine.m_deadline = Clock::now() + m_engine.m_bound;
    m_engine.m_timedOut = false;
  }
  ~Budget() {
    --m_engine.m_depth;
    m_engine.m_deadline = m_savedDeadline;
    m_engine.m_timedOut = m_savedTimedOut;
  }
  Budget(const Budget&) = delete;
  Budget& operator=(const Budget&) = delete;

 private:
  ScriptEngine& m_engine;
  const Clock::time_point m_savedDeadline;
  const bool m_savedTimedOut;
};

ScriptEngine::ScriptEngine(std::chrono::milliseconds bound, ScriptErrorReporter reporter)
    : m_bound(bound), m_reporter(std::move(reporter)) {
  m_context = duk_create_heap(&Allocate, &Reallocate, &Free, this, &Fatal);
}

ScriptEngine::~ScriptEngine() {
  if (m_context) duk_destroy_heap(m_context);
}

ScriptEngine& ScriptEngine::Of(duk_context* context) {
  duk_memory_functions functions{};
  duk_get_memory_functions(context, &functions);
  return *static_cast<ScriptEngine*>(functions.udata);
}

bool ScriptEngine::TimedOut() {
  if (!m_timedOut && m_depth > 0 && Clock::now() > m_deadline) m_timedOut = true;
  return m_timedOut;
}

// Outside every run the deadline is already the far end, and stays there.
ScriptEngine::NativeWait::NativeWait(duk_context* context)
    : m_engine(Of(context)),
      m_left(m_engine.m_deadline == Clock::time_point::max() ? Clock::duration::max()
                                                             : m_engine.m_deadline - Clock::now()) {
  m_engine.m_deadline = Clock::time_point::max();
}

ScriptEngine::NativeWait::~NativeWait() {
  m_engine.m_deadline = m_left == Clock::duration::max() ? Clock::time_point::max() : Clock::now() + m_left;
}

bool ScriptEngine::Run(const std::string& source, const std::string& file, int firstLine) {
  if (!m_context) return false;
  const std::string text = Padded(firstLine, source);
  duk_push_string(m_context, file.c_str());
  if (duk_pcompile_lstring_filename(m_context, 0, text.data(), text.size()) != 0) {
    ReportTop(file, false);
    return false;
  }
  if (!Protected(0, false)) return false;
  duk_pop(m_context);
  return true;
}

bool ScriptEngine::Compile(const std::string& params, const std::string& body, const std::string& file,
                           int firstLine) {
  if (!m_context) return false;
  // The body starts on the line of its tag, as the text of a <script> block does.
  const std::string text = Padded(firstLine, "(function (" + params + ") {" + body + "\n})");
  duk_push_string(m_context, file.c_str());
  if (duk_pcompile_lstring_filename(m_context, DUK_COMPILE_EVAL, text.data(), text.size()) != 0) {
    ReportTop(file, false);
    return false;
  }
  // Evaluating the expression leaves the function as its value.
  return Protected(0, false);
}

bool ScriptEngine::Call(int argc) {
  if (!Protected(argc, true)) return false;
  duk_pop(m_context);
  return true;
}

bool ScriptEngine::Protected(int argc, bool method) {
  bool ok = false;
  bool stopped = false;
  {
    Budget budget(*this);
    ok = (method ? duk_pcall_method(m_context, argc) : duk_pcall(m_context, argc)) == DUK_EXEC_SUCCESS;
    stopped = m_timedOut;
  }
  if (ok) return true;
  ReportTop("", stopped);
  return false;
}

namespace {

// The host's own scripts are compiled under names in angle brackets.
bool IsHostFile(const std::string& file) { return !file.empty() && file.front() == '<'; }

// The innermost place of the error's call stack that is the page's own, from its trace lines
// ("    at name (FILE:LINE) ..."); false when there is none.
bool PagePlace(const std::string& stack, std::string& file, int& line) {
  size_t at = 0;
  while ((at = stack.find("\n", at)) != std::string::npos) {
    ++at;
    const size_t end = stack.find('\n', at);
    const std::string entry = stack.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const size_t close = entry.rfind(')');
    const size_t open = entry.rfind('(', close);
    const size_t colon = entry.rfind(':', close);
    if (close == std::string::npos || open == std::string::npos || colon == std::string::npos || colon < open)
      continue;
    const std::string place = entry.substr(open + 1, colon - open - 1);
    const int number = std::atoi(entry.c_str() + colon + 1);
    if (place.empty() || IsHostFile(place) || number <= 0) continue;
    file = place;
    line = number;
    return true;
  }
  return false;
}

}  // namespace

namespace {

struct ErrorReport {
  std::string file;
  int line = 0;
  std::string message;
};

// Reads the error below it on the stack into the report (the udata). A thrown value may run the
// page's code as it is read (a getter, a toString of its own), so this runs protected and under
// a bound of its own.
duk_ret_t ReadError(duk_context* context, void* udata) {
  ErrorReport& report = *static_cast<ErrorReport*>(udata);
  if (duk_is_error(context, -1)) {
    if (duk_get_prop_string(context, -1, "fileName") && duk_is_string(context, -1))
      report.file = duk_get_string(context, -1);
    duk_pop(context);
    duk_get_prop_string(context, -1, "lineNumber");
    report.line = duk_is_number(context, -1) ? duk_get_int(context, -1) : 0;
    duk_pop(context);
    // An error raised in the host's own script helpers belongs to the page's line that called them.
    if (IsHostFile(report.file)) {
      duk_get_prop_string(context, -1, "stack");
      const std::string stack = duk_is_string(context, -1) ? duk_get_string(context, -1) : "";
      duk_pop(context);
      if (!PagePlace(stack, report.file, report.line)) report.file.clear();
    }
  }
  if (report.message.empty()) report.message = duk_safe_to_string(context, -1);
  return 0;
}

}  // namespace

void ScriptEngine::ReportTop(const std::string& fallbackFile, bool stopped) {
  ErrorReport report;
  if (stopped) {
    // The engine's own words for it ("execution timeout") do not say what to change.
    report.message = "RangeError: the script ran longer than " +
                     std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(m_bound).count()) +
                     " ms (Settings\\ScriptTimeoutMs) and was stopped";
  }
  {
    Budget budget(*this);
    const bool read = duk_safe_call(m_context, &ReadError, &report, 1, 1) == DUK_EXEC_SUCCESS;
    // Stopped while read, the text may be the stop's own rather than the error's.
    if (!stopped && (!read || m_timedOut)) report.message = "an error that cannot be shown as text";
  }
  duk_pop(m_context);
  if (report.file.empty()) report.file = fallbackFile;
  if (m_reporter) m_reporter(report.file, report.line, report.message);
}

int ScriptEngine::Keep() {
  const int handle = m_nextHandle++;
  duk_push_global_stash(m_context);
  duk_insert(m_context, -2);
  duk_put_prop_index(m_context, -2, static_cast<duk_uarridx_t>(handle));
  duk_pop(m_context);
  return handle;
}

void ScriptEngine::PushKept(int handle) {
  duk_push_global_stash(m_context);
  duk_get_prop_index(m_context, -1, static_cast<duk_uarridx_t>(handle));
  duk_remove(m_context, -2);
}

void ScriptEngine::Drop(int handle) {
  duk_push_global_stash(m_context);
  duk_del_prop_index(m_context, -1, static_cast<duk_uarridx_t>(handle));
  duk_pop(m_context);
}

void ScriptEngine::Throw(duk_context* context, const std::string& message) {
  // No C file of the host to blame: the error belongs to the script's line that called.
  duk_push_error_object_raw(context, DUK_ERR_ERROR, nullptr, 0, "%s", message.c_str());
  duk_throw_raw(context);
  std::abort();  // the engine's header does not mark its throw as not returning
}

}  // namespace jovplayer
