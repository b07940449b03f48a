#include <cstdio>

// The container grows with the control; for now it says what it can do.
int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::printf(
      "jovplayer: the container of the JOVPlayer1 control.\n"
      "This build holds the platform layer (windows, drawing, presenters, settings, files,\n"
      "network) and the control's trace log, resources, fetcher and proxy discovery; playing\n"
      "media comes with the control. Settings can be edited with jovreg (see README).\n");
  return 0;
}
