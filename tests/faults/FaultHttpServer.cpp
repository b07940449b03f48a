#include "media/TestHttpServer.cpp"
