#pragma once
// An audio sink for JOV_AUDIO_SINK that counts its live instances: GStreamer's own fake sink
// (clocked by its "sync" property) under a type of the tests' own, whose finalize is seen. A
// graph that is released and reaped must leave none alive, since a sink still alive means
// something kept it, or the whole pipeline around it, past the end of its graph.
namespace mediatest {

// The element name to put in JOV_AUDIO_SINK, registering the type on first use; null when
// GStreamer or its fake sink is missing.
const char* CountedSinkName();

// Sinks made and not yet finalized, in this process.
int LiveCountedSinks();

}  // namespace mediatest
