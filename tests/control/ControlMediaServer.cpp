// The control tests play from the media tests' loopback server too; this builds that one
// definition into the control's test program.
#include "media/TestHttpServer.cpp"
