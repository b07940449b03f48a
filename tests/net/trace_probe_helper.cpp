// A host process for the trace log tests: loading the control library reads the log switch
// from the registry the environment points at; then every argument becomes one trace line.
#include "net/WriteTrace.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) WriteTrace(argv[i]);
  return 0;
}
