// The engine's tests open media from the same loopback HTTP server as the graph's own tests;
// this builds that one definition into the engine's test program too.
#include "media/TestHttpServer.cpp"
