/*
 * Runs a program through the shell and collects what it leaves. Run writes the input to a file in
 * the sandbox, joins the quoted words into one command, waits for it, and reads the output files
 * back. The file names are fixed, so each run overwrites the last one's, and two must not overlap
 * in one sandbox.
 */
#include "host/ProgramRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TestSandbox.h"
#include "support/GccFalsePositive.h"

namespace hosttest {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
  // reopens them: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// g++ 12 at -O3 warns on "literal" + std::string here: a false positive (support/GccFalsePositive.h).
JOV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
Result Run(const std::string& program, const std::vector<std::string>& args, const std::string& input,
           const std::string& environment) {
  const std::string dir = jovtest::SandboxDir();
  std::ofstream(dir + "/in.txt", std::ios::binary) << input;
  std::string command = "cd " + Quoted(dir) + " && " + environment + " " + Quoted(program);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " < in.txt > out.txt 2> err.txt";
  const int raw = std::system(command.c_str());
  Result result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadFile(dir + "/out.txt");
  result.err = ReadFile(dir + "/err.txt");
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    // Lines that are not JSON are skipped without an exception and remain in `out`.
    nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    if (!parsed.is_discarded()) result.lines.push_back(parsed);
  }
  return result;
}
JOV_GCC_FALSE_POSITIVE_END()

Result Start(const std::vector<std::string>& args, const std::string& input, const std::string& environment) {
  return Run(jovtest::ProgramDir() + "/jovplayer", args, input, environment);
}

}  // namespace hosttest
