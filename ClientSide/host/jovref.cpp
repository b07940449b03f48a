// jovref: writes the reference of the control's automation surface (docs/control.md) from the
// control the build made, or checks that a committed copy still matches it.
//   jovref                 the reference on standard output
//   jovref --write FILE    the reference into FILE
//   jovref --check FILE    status 0 when FILE holds the reference, else 1 and what to run
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "host/jovplayer/ControlActivation.h"
#include "host/jovplayer/ControlReference.h"

namespace {

constexpr char kRefresh[] = "cmake --build build --target control_doc";

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream content;
  content << file.rdbuf();
  text = content.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace jovplayer;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!(argc == 1 || (argc == 3 && (mode == "--write" || mode == "--check")))) {
    std::fputs("usage: jovref [--write FILE | --check FILE]\n", stderr);
    return 1;
  }
  ControlReference reference;
  std::string error;
  if (FAILED(DescribeHostedControl(PlayerClass(), reference, error))) {
    std::fprintf(stderr, "jovref: %s\n", error.c_str());
    return 2;
  }
  const std::string text = ReferenceMarkdown(reference);
  if (argc == 1) {
    std::fputs(text.c_str(), stdout);
    return 0;
  }
  const std::string path = argv[2];
  if (mode == "--write") {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
      std::fprintf(stderr, "jovref: cannot write %s\n", path.c_str());
      return 1;
    }
    return 0;
  }
  std::string committed;
  if (!ReadFile(path, committed) || committed != text) {
    std::fprintf(stderr,
                 "jovref: %s does not match the control's dispatch and event maps and its property exchange; "
                 "refresh it with: %s\n",
                 path.c_str(), kRefresh);
    return 1;
  }
  return 0;
}
