#pragma once
// Where the media layer's trace lines go. The layer cannot reach the control's trace log itself,
// so whoever owns that log installs its writer here; until then the lines are dropped. Any
// thread may write; the writer must be callable from any thread.
namespace plat {

using MediaTraceWriter = void (*)(const char* text);

// Installs the writer (nullptr drops the lines again) and answers the one it replaces.
MediaTraceWriter SetMediaTraceWriter(MediaTraceWriter writer);
void WriteMediaTrace(const char* text);

}  // namespace plat
