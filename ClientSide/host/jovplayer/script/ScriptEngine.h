#pragma once
// One JavaScript heap of the page host (the engine is Duktape) and the bound on the time a script
// may run: every run from the host into the heap (a page's script, an event handler, a timer) has
// its own bound, stopped with an error when it passes; time the script spends waiting in the
// host (a message box, a call into the control) does not count. Errors are reported with file,
// line and message and never leave the heap's runs. Made, used and destroyed on the UI thread.
#include <chrono>
#include <functional>
#include <string>

#include <duktape.h>

namespace jovplayer {

using ScriptErrorReporter = std::function<void(const std::string& file, int line, const std::string& message)>;

class ScriptEngine {
 public:
  ScriptEngine(std::chrono::milliseconds bound, ScriptErrorReporter reporter);
  ~ScriptEngine();
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  // Null when the heap could not be made.
  duk_context* Context() const { return m_context; }
  static ScriptEngine& Of(duk_context* context);

  // Runs `source`, whose first line is line `firstLine` of `file`. false: the error is reported.
  bool Run(const std::string& source, const std::string& file, int firstLine);
  // Compiles `body` as a function of `params` (names separated by commas) and leaves it on the
  // stack. false: the error is reported and nothing is pushed.
  bool Compile(const std::string& params, const std::string& body, const std::string& file, int firstLine);
  // Calls the function below `this` and `argc` arguments on the stack and pops them all.
  // false: it threw, and the error is reported.
  bool Call(int argc);

  // Values kept across runs (handlers, timers): Keep pops the top into a handle.
  int Keep();
  void PushKept(int handle);
  void Drop(int handle);

  // Raised from a host function: the script sees an Error with `message` at its own line.
  [[noreturn]] static void Throw(duk_context* context, const std::string& message);

  // Held while a host function waits for something outside the script: its clock stops.
  class NativeWait {
   public:
    explicit NativeWait(duk_context* context);
    ~NativeWait();
    NativeWait(const NativeWait&) = delete;
    NativeWait& operator=(const NativeWait&) = delete;

   private:
    ScriptEngine& m_engine;
    std::chrono::steady_clock::duration m_left;
  };

  // For the engine's time-out check.
  bool TimedOut();

 private:
  using Clock = std::chrono::steady_clock;
  class Budget;

  // Runs the function on the stack under `argc` arguments (with `this` when `method`).
  bool Protected(int argc, bool method);
  // Reports the error on the top of the stack and pops it; `stopped`: the run passed its bound.
  void ReportTop(const std::string& fallbackFile, bool stopped);

  duk_context* m_context = nullptr;
  const Clock::duration m_bound;
  const ScriptErrorReporter m_reporter;
  Clock::time_point m_deadline = Clock::time_point::max();
  int m_depth = 0;
  // Set at the stop of the current run until it has returned: the engine throws until then.
  bool m_timedOut = false;
  int m_nextHandle = 1;
};

}  // namespace jovplayer
