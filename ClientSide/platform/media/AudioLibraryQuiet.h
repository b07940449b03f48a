#pragma once
// Keeps the sound libraries that audio sinks load from writing to standard error: ALSA's error
// messages are dropped, and OpenAL's log is off unless ALSOFT_LOGLEVEL asks for
// it. A machine without a sound device otherwise prints a screen of errors for every sink tried;
// the layer says in one line of its own that no audio output opens. Any thread; the first call
// does the work.
namespace plat {

void QuietAudioLibraries();

// Says once per process, on standard error, that playback goes on without sound.
void SayNoAudioOutput();

}  // namespace plat
