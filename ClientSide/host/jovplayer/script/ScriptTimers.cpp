#include "host/jovplayer/script/ScriptTimers.h"

#include <cassert>

#include "platform/ui/Timers.h"

namespace jovplayer {
namespace {

// Above the container's own timer ids.
constexpr UINT_PTR kFirstTimerId = 0x1000;
constexpr int kMaxTimers = 10000;

// The timers' one owner; the tick callback has no other way to it.
ScriptTimers* g_timers = nullptr;  // UI thread only

}  // namespace

ScriptTimers::ScriptTimers(HWND window, ScriptEngine& engine) : m_window(window), m_engine(engine) {
  assert(!g_timers && "one page host at a time");
  g_timers = this;
}

ScriptTimers::~ScriptTimers() {
  for (const auto& [id, timer] : m_timers) KillTimer(m_window, kFirstTimerId + static_cast<UINT_PTR>(id));
  g_timers = nullptr;
}

int ScriptTimers::Set(UINT ms, bool repeat) {
  duk_context* context = m_engine.Context();
  if (m_timers.size() >= static_cast<size_t>(kMaxTimers)) {
    duk_pop(context);
    return 0;
  }
  // Ids are not reused, so a stale clear cannot hit a newer timer.
  const int id = m_nextId++;
  if (!SetTimer(m_window, kFirstTimerId + static_cast<UINT_PTR>(id), ms, &ScriptTimers::Tick)) {
    duk_pop(context);
    return 0;
  }
  m_timers[id] = Timer{m_engine.Keep(), repeat};
  return id;
}

void ScriptTimers::Clear(int id) {
  const auto found = m_timers.find(id);
  if (found == m_timers.end()) return;
  KillTimer(m_window, kFirstTimerId + static_cast<UINT_PTR>(id));
  m_engine.Drop(found->second.kept);
  m_timers.erase(found);
}

void ScriptTimers::Tick(HWND, UINT, UINT_PTR id, DWORD) {
  if (g_timers && id > kFirstTimerId) g_timers->Fire(static_cast<int>(id - kFirstTimerId));
}

void ScriptTimers::Fire(int id) {
  const auto found = m_timers.find(id);
  if (found == m_timers.end()) return;
  const Timer timer = found->second;
  // A one-shot timer is gone before its function runs, so clearing it there changes nothing.
  if (!timer.repeat) {
    KillTimer(m_window, kFirstTimerId + static_cast<UINT_PTR>(id));
    m_timers.erase(found);
  }
  duk_context* context = m_engine.Context();
  m_engine.PushKept(timer.kept);
  duk_get_prop_index(context, -1, 0);
  duk_push_undefined(context);
  duk_get_prop_index(context, -3, 1);
  const duk_idx_t argc = static_cast<duk_idx_t>(duk_get_length(context, -1));
  for (duk_idx_t i = 0; i < argc; ++i) duk_get_prop_index(context, -1 - i, static_cast<duk_uarridx_t>(i));
  duk_remove(context, -1 - argc);  // the arguments array
  duk_remove(context, -3 - argc);  // the kept pair
  m_engine.Call(argc);
  if (!timer.repeat) m_engine.Drop(timer.kept);
}

}  // namespace jovplayer
