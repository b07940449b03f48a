// A child for the process tests. "args OUT A B ..." writes its arguments after OUT to the file
// OUT, each followed by a NUL; "exit N" exits with N; "sleep" waits for a signal; "stubborn
// READY" ignores SIGTERM, makes the file READY and then waits until it is killed.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string mode = argv[1];
  if (mode == "args" && argc >= 3) {
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) return 3;
    for (int i = 3; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, out);
    return std::fclose(out) == 0 ? 0 : 4;
  }
  if (mode == "exit" && argc >= 3) return std::atoi(argv[2]);
  if (mode == "sleep") {
    for (;;) pause();
  }
  if (mode == "stubborn" && argc >= 3) {
    std::signal(SIGTERM, SIG_IGN);
    if (FILE* ready = std::fopen(argv[2], "wb")) std::fclose(ready);
    for (;;) pause();
  }
  return 2;
}
