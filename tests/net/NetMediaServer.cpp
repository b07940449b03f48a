// The media tests' loopback server (over HTTP or HTTPS) and the media it serves.
#include "media/TestHttpServer.cpp"
#include "media/TestMedia.cpp"
