#pragma once
// A program of the project run as a child process in the test's sandbox folder, with its standard
// input, output and error kept in files there, and waited for.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hosttest {

struct Result {
  int status = -1;  // the exit status; -1 when the program did not exit by itself
  std::string out;
  std::string err;
  std::vector<nlohmann::json> lines;  // the JSON lines of standard output
};

std::string ReadFile(const std::string& path);
// `text` as one word of the shell.
std::string Quoted(const std::string& text);

// Runs `program` with `args`, `input` on its standard input, and `environment` (shell words put
// before the program, such as NAME=VALUE or `env -u NAME`); waits for it.
Result Run(const std::string& program, const std::vector<std::string>& args, const std::string& input = "",
           const std::string& environment = "");
// Run of the container, jovplayer.
Result Start(const std::vector<std::string>& args, const std::string& input = "", const std::string& environment = "");

}  // namespace hosttest
