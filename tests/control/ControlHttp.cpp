// The control tests fetch logos from the same scripted loopback server as the network tests;
// this builds that one definition into the control's test program too.
#include "net/ScriptedHttpServer.cpp"
