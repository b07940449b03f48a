// The container tests play live streams from the media tests' loopback server; this builds that
// server, and the test media it serves, into the container's test program too.
#include "media/TestHttpServer.cpp"
#include "media/TestMedia.cpp"
