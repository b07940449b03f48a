#pragma once
// Lock annotations that clang checks (-Wthread-safety, an error in the clang tree) and other
// compilers ignore, and the mutex and scoped lock they work with: the standard library's own are
// not annotated here. Mark each shared member with the mutex that guards it (GUARDED_BY), each
// function that expects a lock held with REQUIRES, and each function that takes one itself with
// EXCLUDES where a caller could already hold it.
//
// Lock order, on every thread: a control bar's lock before the backing store of a window it paints
// (Surface's mutex, which every DC holds while it is out), and that before a presenter's own lock;
// the window system's lock, and any queue's or object's, before the clock's, which is the
// innermost of all (Clock.h). Window procedures, presenters and DCs are never called with the
// window system's lock held (WindowSystem.h); the graph's locks are never held while GStreamer is
// called (GstGraph.h, GstBusEvents.h).
#include <mutex>

#if defined(__clang__)
#define JOV_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define JOV_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) JOV_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY JOV_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) JOV_THREAD_ANNOTATION(guarded_by(x))
#define PT_GUARDED_BY(x) JOV_THREAD_ANNOTATION(pt_guarded_by(x))
#define ACQUIRED_BEFORE(...) JOV_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
#define ACQUIRED_AFTER(...) JOV_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
#define REQUIRES(...) JOV_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define ACQUIRE(...) JOV_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) JOV_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) JOV_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define EXCLUDES(...) JOV_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define RETURN_CAPABILITY(x) JOV_THREAD_ANNOTATION(lock_returned(x))
#define NO_THREAD_SAFETY_ANALYSIS JOV_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace plat {

// A standard mutex the analysis knows. Lockable, so std::condition_variable_any can wait with it.
template <typename StandardMutex>
class CAPABILITY("mutex") AnnotatedMutex {
 public:
  AnnotatedMutex() = default;
  AnnotatedMutex(const AnnotatedMutex&) = delete;
  AnnotatedMutex& operator=(const AnnotatedMutex&) = delete;

  void lock() ACQUIRE() { m_mutex.lock(); }
  void unlock() RELEASE() { m_mutex.unlock(); }
  bool try_lock() TRY_ACQUIRE(true) { return m_mutex.try_lock(); }

 private:
  StandardMutex m_mutex;
};

using Mutex = AnnotatedMutex<std::mutex>;
// Taken again by the thread that holds it; the analysis still sees one holder at a time.
using RecursiveMutex = AnnotatedMutex<std::recursive_mutex>;

// Holds a mutex for its scope. Its lock and unlock let a condition_variable_any wait with it, and
// let a function that was handed the lock release it for a while.
template <typename LockedMutex>
class SCOPED_CAPABILITY ScopedLock {
 public:
  explicit ScopedLock(LockedMutex& mutex) ACQUIRE(mutex) : m_mutex(mutex) { m_mutex.lock(); }
  ~ScopedLock() RELEASE() { m_mutex.unlock(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

  void lock() ACQUIRE() { m_mutex.lock(); }
  void unlock() RELEASE() { m_mutex.unlock(); }

 private:
  LockedMutex& m_mutex;
};

using MutexLock = ScopedLock<Mutex>;
using RecursiveMutexLock = ScopedLock<RecursiveMutex>;

}  // namespace plat
