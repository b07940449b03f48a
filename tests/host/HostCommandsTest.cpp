#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/jovplayer/HostCommands.h"
#include "support/TestSandbox.h"

namespace {

// The README's list of the host requests is the table's: a form added, changed or taken away in
// the code shows here until the README says the same.
TEST(HostCommandsTest, TheReadmeListsEveryFormOfTheTable) {
  std::ifstream file(jovtest::SourcePath("README.md"));
  std::stringstream text;
  text << file.rdbuf();
  const std::string readme = text.str();
  const std::string begin = "<!-- the host requests, from the container's table";
  const std::string end = "<!-- end of the host requests -->";
  const size_t from = readme.find('\n', readme.find(begin));
  const size_t to = readme.find(end);
  ASSERT_NE(readme.find(begin), std::string::npos);
  ASSERT_NE(to, std::string::npos);
  std::string listed = readme.substr(from + 1, to - from - 1);
  for (char& c : listed)
    if (c == '\n') c = ' ';
  while (!listed.empty() && listed.back() == ' ') listed.pop_back();
  EXPECT_EQ(listed, jovplayer::HostCommandList()) << "put the list on the right into README.md";
}

}  // namespace
